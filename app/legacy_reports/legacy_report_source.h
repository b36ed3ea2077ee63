#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/legacy_reports/legacy_report.h"
#include "platform/async/task.h"

namespace ov {
namespace assets {
class AssetBundle;
}
class S3DataService;

// Where one legacy report comes from. A report that does not exist loads as none; every other
// problem is an error. Sources are immutable and keep no cache: each load starts from scratch.
class LegacyReportSource {
 public:
  virtual ~LegacyReportSource() = default;
  virtual async::Task<std::optional<LegacyReport>> load() const = 0;
};

// The customer's stored report of one panel: the first data variant whose file exists.
class CustomerLegacyReportSource : public LegacyReportSource {
 public:
  // `files` outlives the source.
  CustomerLegacyReportSource(const S3DataService& files, std::string custID, std::string panel,
                             std::vector<std::string> variants);

  // The variants to try for an account, in order of preference.
  static std::vector<std::string> variantsFor(std::string_view accountType,
                                              std::optional<bool> imputed);
  static std::string storageKey(std::string_view panel, std::string_view variant,
                                std::string_view custID);

  async::Task<std::optional<LegacyReport>> load() const override;

  const std::string& custID() const { return custID_; }
  const std::string& panel() const { return panel_; }
  const std::vector<std::string>& variants() const { return variants_; }

 private:
  const S3DataService& files_;
  std::string custID_;
  std::string panel_;
  std::vector<std::string> variants_;
};

// A sample shipped with the application ("assets/demo/legacy/<panel>_sample.json").
class SampleLegacyReportSource : public LegacyReportSource {
 public:
  // `assets` outlives the source.
  SampleLegacyReportSource(std::string assetPath, const assets::AssetBundle& assets)
      : assetPath_(std::move(assetPath)), assets_(assets) {}
  static std::string assetPathFor(std::string_view panel);

  async::Task<std::optional<LegacyReport>> load() const override;

 private:
  std::string assetPath_;
  const assets::AssetBundle& assets_;
};

// A main report with named companions, loaded one after another; a companion that fails is
// left out with a diagnostic line.
class CombinedLegacyReportSource : public LegacyReportSource {
 public:
  using Companions = std::vector<std::pair<std::string, std::shared_ptr<const LegacyReportSource>>>;

  CombinedLegacyReportSource(std::shared_ptr<const LegacyReportSource> primary,
                             Companions companions)
      : primary_(std::move(primary)), companions_(std::move(companions)) {}

  async::Task<std::optional<LegacyReport>> load() const override;

 private:
  std::shared_ptr<const LegacyReportSource> primary_;
  Companions companions_;
};

}  // namespace ov
