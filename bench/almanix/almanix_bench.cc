// What users of the supplement reference wait for: finding reference terms in a long text (a
// forum post, a chat answer) with and without the cache, and opening a 1,000-entry index.
#include <benchmark/benchmark.h>
#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gtkmm/main.h>
#include <gtkmm/offscreenwindow.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>

#include "app/almanix/almanix_detection_service.h"
#include "app/almanix/almanix_screen.h"
#include "app/almanix/supplement_data.h"
#include "app/almanix/supplement_page_store.h"
#include "platform/assets/asset_bundle.h"
#include "platform/desktop/launcher.h"
#include "platform/http/client.h"
#include "platform/prefs/preferences.h"
#include "platform/settings/installation_settings.h"
#include "tests/support/temp_dir.h"
#include "ui/theme.h"

namespace {

using Json = nlohmann::ordered_json;

const char* const kSyllables[] = {"ba", "ce", "di", "fo", "gu", "ka", "le", "mi", "no", "pu",
                                  "ra", "se", "ti", "vo", "xa", "ze", "ly", "qu", "ph", "th"};

std::string word(std::mt19937& random, int syllables) {
  std::string w;
  for (int i = 0; i < syllables; ++i)
    w += kSyllables[random() % 20];
  return w;
}

// A bundle with `terms` supplements (one to three words each) and an index of `entries`.
struct Reference {
  ov::testing::TempDir dir;
  std::vector<std::string> names;
  std::unique_ptr<ov::assets::AssetBundle> bundle;

  Reference(int terms, int entries) {
    std::mt19937 random(7);
    Json list = Json::array();
    Json index = Json::array();
    for (int i = 0; i < terms; ++i) {
      std::string name = word(random, 2 + random() % 3);
      for (int extra = random() % 3; extra > 0; --extra)
        name += " " + word(random, 2 + random() % 2);
      name += " " + std::to_string(i);
      names.push_back(name);
      const std::string link =
          "https://www.orvanta.example/almanix/entry/k" + std::to_string(i) + ".php";
      list.push_back({{"name", name}, {"link", link}, {"tokens", Json::array()}});
      if (i < entries)
        index.push_back({{"name", name}, {"link", link}});
    }
    dir.write("data/all-supplements.json", list.dump());
    dir.write("data/pure-supplement-almanix-list.json", index.dump());
    dir.write("data/supplement-aliases.json", R"({"aliases": {}, "goals": {}})");
    dir.write("data/supplement-html-data.json", "{}");
    bundle = std::make_unique<ov::assets::AssetBundle>(dir.path());
  }
};

// Texts of 5,000 code units: words, punctuation, some accents and now and then a term.
std::vector<std::string> texts(const std::vector<std::string>& names, int count) {
  std::mt19937 random(11);
  std::vector<std::string> out;
  for (int t = 0; t < count; ++t) {
    std::string text = std::to_string(t) + " ";
    while (text.size() < 5200) {
      const int pick = random() % 40;
      if (pick == 0)
        text += names[random() % names.size()];
      else if (pick == 1)
        text += "caf\u00e9";
      else
        text += word(random, 1 + random() % 4);
      text += pick % 7 == 0 ? ", " : " ";
    }
    out.push_back(text);
  }
  return out;
}

void DetectUncached(benchmark::State& state) {
  Reference reference(3000, 0);
  ov::SupplementData data(*reference.bundle);
  ov::AlmanixDetectionService service(data, *reference.bundle);
  service.initializeNow();
  const std::vector<std::string> all = texts(reference.names, 1000);
  std::size_t i = 0;
  // 1,000 distinct texts in turn through a cache of 500: every call scans.
  for (auto _ : state) {
    benchmark::DoNotOptimize(service.detectNow(all[i++ % all.size()]));
  }
  state.counters["scans"] = static_cast<double>(service.scanCount());
}
BENCHMARK(DetectUncached)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1000)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

void DetectCached(benchmark::State& state) {
  Reference reference(3000, 0);
  ov::SupplementData data(*reference.bundle);
  ov::AlmanixDetectionService service(data, *reference.bundle);
  const std::vector<std::string> all = texts(reference.names, 1);
  service.detectNow(all[0]);
  for (auto _ : state) {
    benchmark::DoNotOptimize(service.detectNow(all[0]));
  }
}
BENCHMARK(DetectCached)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();

// The one-minute load average when the run starts: figures taken on a busy machine say so.
void noteLoad(benchmark::State& state) {
  double load[1] = {0};
  if (getloadavg(load, 1) == 1)
    state.counters["load1"] = load[0];
}

void settle() {
  while (Gtk::Main::events_pending())
    Gtk::Main::iteration(false);
}

void IndexOpens(benchmark::State& state) {
  Reference reference(1000, 1000);
  ov::SupplementData data(*reference.bundle);
  ov::AlmanixDetectionService detection(data, *reference.bundle);
  ov::SupplementPageStore pages(*reference.bundle);
  ov::prefs::Preferences preferences(reference.dir / "preferences.json");
  const ov::settings::InstallationSettings settings;
  ov::http::Client http;
  // Nothing is opened while the index is measured.
  const ov::desktop::Launcher launcher([](const std::string&, const nlohmann::ordered_json&,
                                          std::function<void(ov::engine::MethodResult)>) {});
  const ov::AlmanixContext context{*reference.bundle, data, detection, pages, preferences,
                                   settings,          http, launcher,  {}};
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 1280, 720);
  noteLoad(state);
  // Nearly all of the time goes to the thousand row widgets (the index without them opens in
  // about 20 ms).
  for (auto _ : state) {
    Gtk::OffscreenWindow window;
    window.set_default_size(1280, 720);
    auto* screen = Gtk::make_managed<ov::AlmanixScreen>(context);
    window.add(*screen);
    window.show_all();
    while (screen->sections().empty())
      Gtk::Main::iteration(true);
    settle();
    auto cr = Cairo::Context::create(surface);
    gtk_widget_draw(GTK_WIDGET(screen->gobj()), cr->cobj());
    benchmark::DoNotOptimize(surface->get_data());
  }
}
BENCHMARK(IndexOpens)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

}  // namespace

int main(int argc, char** argv) {
  Gtk::Main kit(argc, argv);
  ov::ui::installTheme();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
