/*
 * Makes the loaders and caches that the genome explorer reads through and hands them out as
 * callbacks. The first call of backend() makes them; later calls return new callbacks onto the
 * same objects, so the caches are shared. Each backend points into these services, which must
 * outlive it.
 */
#include "app/genome_explorer/genome_explorer_services.h"

#include "cloud/api/cloud_client.h"

namespace ov {

// The order of the members matters, as they are built in it: positions needs query and auth,
// findings needs query, files and positions.
struct GenomeExplorerServices::Parts {
  Parts(cloud::CloudClient& cloud, async::Clock& clock, assets::AssetBundle assets,
        const S3DataService& reportFiles)
      : auth(cloud.isConfigured() ? &cloud.auth() : nullptr),
        query([&cloud](cloud::GraphQLRequest request) {
          return cloud.api().query(std::move(request));
        }),
        reference(std::move(assets)),
        positions(query, auth),
        files(reportFiles),
        findings(query, files, positions),
        cache(clock, auth) {}

  cloud::AuthClient* auth;
  GraphQLQuery query;
  GenomeReferenceLoader reference;
  GenomePositions positions;
  StoredGenomeReportFiles files;
  GenomeFindingsLoader findings;
  GenomeResultCache cache;
};

GenomeExplorerServices::GenomeExplorerServices(cloud::CloudClient& cloud, async::Clock& clock,
                                               assets::AssetBundle assets,
                                               const S3DataService& files)
    : cloud_(cloud), clock_(clock), assets_(std::move(assets)), files_(files) {}

// Defined here because deleting Parts needs its full definition, which the header lacks.
GenomeExplorerServices::~GenomeExplorerServices() = default;

// Whether there is an auth client is settled once, at the first call; parts made before the cloud
// client is configured would keep a null one.
GenomeExplorerServices::Parts& GenomeExplorerServices::parts() {
  if (!parts_)
    parts_ = std::make_unique<Parts>(cloud_, clock_, assets_, files_);
  return *parts_;
}

GenomeExplorerBackend GenomeExplorerServices::backend() {
  Parts& made = parts();
  GenomeExplorerBackend backend;
  backend.loadReference = [&made] { return made.reference.load(); };
  backend.loadFindings = [&made](std::string custID, AccountDetails details,
                                 std::optional<bool> oneX,
                                 std::shared_ptr<const GenomeReference> reference) {
    return made.findings.load(std::move(custID), std::move(details), oneX, std::move(reference));
  };
  backend.cache = &made.cache;
  return backend;
}

}  // namespace ov
