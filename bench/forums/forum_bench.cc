// What forum readers wait for: a post with 100 Markdown comments from its page
// being made to its first painted frame, and a category with 200 posts loaded
// scrolled from top to bottom (the time of each frame: scroll, layout, paint),
// both with answers that are already there.
#include <benchmark/benchmark.h>
#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gtkmm/main.h>
#include <gtkmm/offscreenwindow.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/almanix/almanix_context.h"
#include "app/almanix/almanix_detection_service.h"
#include "app/almanix/supplement_data.h"
#include "app/almanix/supplement_page_store.h"
#include "app/forums/category/forum_category_screen.h"
#include "app/forums/post/forum_post_screen.h"
#include "platform/assets/asset_bundle.h"
#include "platform/async/fake_clock.h"
#include "platform/desktop/launcher.h"
#include "platform/http/client.h"
#include "platform/prefs/preferences.h"
#include "platform/settings/installation_settings.h"
#include "tests/support/temp_dir.h"
#include "ui/theme.h"

namespace {

using Clock = std::chrono::steady_clock;
using ov::json::Json;

void settle() {
  while (Gtk::Main::events_pending())
    Gtk::Main::iteration(false);
}

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

struct Services {
  ov::testing::TempDir dir;
  ov::assets::AssetBundle bundle{ORVANTA_BENCH_ASSETS_DIR};
  ov::prefs::Preferences preferences{dir / "preferences.json"};
  ov::SupplementData supplements{bundle};
  ov::AlmanixDetectionService detection{supplements, bundle};
  ov::SupplementPageStore pages{bundle};
  ov::settings::InstallationSettings settings;
  ov::http::Client http;
  // Nothing is opened while the forums are measured.
  ov::desktop::Launcher launcher{[](const std::string&, const nlohmann::ordered_json&,
                                    std::function<void(ov::engine::MethodResult)>) {}};
  ov::AlmanixContext almanix{bundle,   supplements, detection, pages,  preferences,
                             settings, http,        launcher,  nullptr};
  ov::async::FakeClock clock{
      std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000))};
};

// A comment of a few Markdown paragraphs with emphasis, a list, a link and a
// supplement name.
std::string commentMarkdown(int i) {
  return "I tried **magnesium glycinate** for " + std::to_string(i % 9 + 2) +
         " weeks after reading my report.\n\n- Sleep got *better* in the first "
         "week\n"
         "- No change in energy\n\nMore on [the study](https://example.com/s" +
         std::to_string(i) + "). Has anyone combined it with `vitamin D`?";
}

std::vector<ov::ForumComment> hundredComments() {
  std::vector<ov::ForumComment> comments;
  for (int i = 0; i < 100; ++i) {
    Json j = {{"id", "c" + std::to_string(i)},
              {"postId", "p1"},
              {"content", commentMarkdown(i)},
              {"authorId", "member" + std::to_string(i % 17)},
              {"depth", i % 4 == 0 ? 0 : 1},
              {"score", i % 7},
              {"createdAt", "2027-01-10T08:00:00.000Z"}};
    if (i % 4 != 0)
      j["parentCommentId"] = "c" + std::to_string(i - i % 4);
    comments.push_back(ov::ForumComment::fromJson(j));
  }
  return comments;
}

ov::ForumPost thePost() {
  return ov::ForumPost::fromJson({{"id", "p1"},
                                  {"categoryId", "c1"},
                                  {"title", "Magnesium and sleep: what worked for you?"},
                                  {"content", "## My stack\n\n" + commentMarkdown(0)},
                                  {"authorId", "writer"},
                                  {"tags", {"sleep", "magnesium"}},
                                  {"createdAt", "2027-01-10T08:00:00.000Z"}});
}

ov::ForumPostModel::Dependencies postDependencies(Services& services) {
  using namespace ov;
  ForumPostModel::Dependencies d;
  d.getPost = [](std::string, bool) -> async::Task<std::optional<ForumPost>> {
    co_return thePost();
  };
  d.fetchComments = [](std::string, std::string) -> async::Task<CommentsResult> {
    co_return CommentsResult{hundredComments()};
  };
  d.incrementViewCount = [](std::string) -> async::Task<void> { co_return; };
  d.myAuthorIds = []() -> async::Task<std::set<std::string>> {
    co_return std::set<std::string>{"member3"};
  };
  d.isAdmin = []() -> async::Task<bool> { co_return false; };
  d.authorNameOf = [](const std::string&, const std::string& a) { return a; };
  d.isHidden = [](const std::string&) { return false; };
  d.isEdited = [](const std::string&) { return false; };
  d.loadMyVotes = []() -> async::Task<bool> { co_return true; };
  d.fetchUserVotes = [](std::vector<std::string>, std::string) -> async::Task<void> { co_return; };
  d.getLocalVote = [](ForumVoteTargetType, const std::string&) {
    return std::optional<ForumVoteVoteType>{};
  };
  d.lastError = [] { return std::optional<std::string>{}; };
  d.moderationLastError = [] { return std::optional<std::string>{}; };
  d.clock = &services.clock;
  return d;
}

// From making the page to its first painted frame showing the thread (a long thread shows its
// first comments while the rest is built between frames), and on to the whole thread painted.
void PostWithHundredComments(benchmark::State& state) {
  Services services;
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 1280, 720);
  Gtk::OffscreenWindow window;
  window.set_default_size(1280, 720);
  window.show_all();
  settle();
  std::vector<double> firstFrames;
  std::vector<double> wholeThreads;
  auto paint = [&] {
    window.check_resize();
    auto cr = Cairo::Context::create(surface);
    gtk_widget_draw(GTK_WIDGET(window.gobj()), cr->cobj());
    benchmark::DoNotOptimize(surface->get_data());
  };
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    auto* screen =
        new ov::ForumPostScreen(thePost(), postDependencies(services), services.almanix, {});
    window.add(*screen);
    screen->show();
    while (screen->model().state().isLoading || screen->tilesShown() == 0)
      Gtk::Main::iteration(false);
    paint();
    firstFrames.push_back(millisecondsSince(start));
    while (!screen->threadComplete())
      Gtk::Main::iteration(false);
    paint();
    wholeThreads.push_back(millisecondsSince(start));
    state.PauseTiming();
    window.remove();
    delete screen;
    settle();
    state.ResumeTiming();
  }
  state.counters["first_frame_ms"] = percentile(firstFrames, 0.5);
  state.counters["first_frame_max_ms"] = percentile(firstFrames, 1.0);
  state.counters["whole_thread_ms"] = percentile(wholeThreads, 0.5);
}
BENCHMARK(PostWithHundredComments)->Iterations(5)->Unit(benchmark::kMillisecond);

std::vector<ov::ForumPost> twoHundredPosts() {
  std::vector<ov::ForumPost> posts;
  for (int i = 0; i < 200; ++i)
    posts.push_back(ov::ForumPost::fromJson(
        {{"id", "p" + std::to_string(i)},
         {"categoryId", "c1"},
         {"title", "Post number " + std::to_string(i) + " about sleep, stress and methylation"},
         {"content", "x"},
         {"authorId", "member" + std::to_string(i % 23)},
         {"score", i % 11 - 3},
         {"commentCount", i % 13},
         {"viewCount", i * 3},
         {"isPinned", i < 2},
         {"tags", {"sleep", "t" + std::to_string(i % 9), "dna", "extra"}},
         {"createdAt", "2027-01-10T08:00:00.000Z"}}));
  return posts;
}

// Every frame of scrolling a loaded category from top to bottom, 120 pixels a
// frame.
void CategoryScrollWithTwoHundredPosts(benchmark::State& state) {
  using namespace ov;
  Services services;
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 1280, 720);
  std::vector<double> frames;
  for (auto _ : state) {
    Gtk::OffscreenWindow window;
    window.set_default_size(1280, 720);
    ForumCategoryModel::Dependencies d;
    d.fetchPostsWithTags = [](std::string, std::optional<std::set<std::string>>, std::string,
                              std::optional<std::string>) -> async::Task<PostsResult> {
      co_return PostsResult{twoHundredPosts(), std::nullopt};
    };
    d.toggleVote = [](ForumVoteTargetType, std::string, ForumVoteVoteType, std::int64_t,
                      std::int64_t) -> async::Task<VoteResult> { co_return VoteResult{}; };
    d.clock = &services.clock;
    ForumCategoryScreen screen(
        ForumCategory::fromJson({{"id", "c1"},
                                 {"name", "Sleep"},
                                 {"slug", "sleep"},
                                 {"sortOrder", 1},
                                 {"createdBy", "admin"}}),
        std::move(d), [](const std::string&) { return std::optional<ForumVoteVoteType>{}; },
        [](const ForumPost& post) { return post.authorId(); }, {});
    window.add(screen);
    window.show_all();
    while (screen.model().state().isLoading || Gtk::Main::events_pending())
      Gtk::Main::iteration(false);
    window.check_resize();
    settle();
    auto adjustment = screen.scroller().get_vadjustment();
    for (double y = 0; y < adjustment->get_upper() - adjustment->get_page_size(); y += 120) {
      const Clock::time_point start = Clock::now();
      adjustment->set_value(y);
      settle();
      window.check_resize();
      auto cr = Cairo::Context::create(surface);
      gtk_widget_draw(GTK_WIDGET(window.gobj()), cr->cobj());
      benchmark::DoNotOptimize(surface->get_data());
      frames.push_back(millisecondsSince(start));
    }
    window.remove();
  }
  state.counters["frames"] = static_cast<double>(frames.size());
  state.counters["frame_p95_ms"] = percentile(frames, 0.95);
  state.counters["frame_max_ms"] = percentile(frames, 1.0);
}
BENCHMARK(CategoryScrollWithTwoHundredPosts)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  Gtk::Main kit(argc, argv);
  ov::ui::installTheme();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
