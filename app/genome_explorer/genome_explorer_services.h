#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/genome_explorer/genome_findings_loader.h"
#include "app/genome_explorer/genome_positions.h"
#include "app/genome_explorer/genome_reference_loader.h"
#include "app/genome_explorer/genome_report_files.h"
#include "app/genome_explorer/genome_result_cache.h"
#include "app/genome_explorer/report_screen_for.h"

namespace ov {

namespace cloud {
class CloudClient;
}

// What the explorer screen reads through: the reference, a genome's findings and the recent
// results. Tests hand in their own.
struct GenomeExplorerBackend {
  std::function<async::Task<std::shared_ptr<const GenomeReference>>()> loadReference;
  std::function<async::Task<GenomeFindingsResult>(std::string custID, AccountDetails details,
                                                  std::optional<bool> oneX,
                                                  std::shared_ptr<const GenomeReference> reference)>
      loadFindings;
  GenomeResultCache* cache = nullptr;
  // The report screens the explorer makes when the hub's map lacks them.
  NewReportScreen newReportScreen;
};

// The explorer's process-wide parts, owned by the composition root: the one reference, the
// positions cache, the findings loader and the result cache, on the signed-in user's cloud client.
// They are made on first use, once the cloud client is configured, so that the caches follow its
// sign-out. The report files come from `files`, which outlives the services.
class GenomeExplorerServices {
 public:
  GenomeExplorerServices(cloud::CloudClient& cloud, async::Clock& clock, assets::AssetBundle assets,
                         const S3DataService& files);
  ~GenomeExplorerServices();
  GenomeExplorerServices(const GenomeExplorerServices&) = delete;
  GenomeExplorerServices& operator=(const GenomeExplorerServices&) = delete;

  GenomeExplorerBackend backend();

 private:
  struct Parts;

  Parts& parts();

  cloud::CloudClient& cloud_;
  async::Clock& clock_;
  assets::AssetBundle assets_;
  const S3DataService& files_;
  std::unique_ptr<Parts> parts_;
};

}  // namespace ov
