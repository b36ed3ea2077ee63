// What a user of the report chat waits for while a long answer streams in: an answer of about
// 40 KB of Markdown with 50 citations arriving as 2,000 text events, drawn in a chat column the
// way the chat screen draws it (every event of one frame in one render, then layout and paint).
// Reports the total work of all frames and the final render, the 95th percentile of the frame
// times while streaming, and the final render alone.
// And a saved conversation of 500 messages: the work from showing it to the frame that shows its
// newest message (the first two frames, and the first alone, with whether it showed the newest),
// then of scrolling up a page a frame to its first message; each in wall-clock and in processor
// time, the scroll's also as the median of its first and of its last tenth of frames, which shows
// whether a frame's work grows with the rows built; then of scrolling down again a page a frame to
// the newest, over rows parked on the way up, and how many rows were shown at the top.
#include <benchmark/benchmark.h>
#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gtkmm/main.h>
#include <gtkmm/offscreenwindow.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/almanix/almanix_context.h"
#include "app/almanix/almanix_detection_service.h"
#include "app/almanix/almanix_markdown_body.h"
#include "app/almanix/supplement_data.h"
#include "app/almanix/supplement_page_store.h"
#include "app/l10n/app_localizations.h"
#include "app/l10n/lookup_app_localizations.h"
#include "app/twin_chat/chat_bubble.h"
#include "app/twin_chat/chat_message_list.h"
#include "bench/support/frame_meter.h"
#include "platform/assets/asset_bundle.h"
#include "platform/desktop/launcher.h"
#include "platform/http/client.h"
#include "platform/prefs/preferences.h"
#include "platform/settings/installation_settings.h"
#include "tests/support/temp_dir.h"
#include "ui/theme.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kEvents = 2000;
constexpr int kCitations = 50;

const char* const kWords[] = {"your",     "report",   "variant", "copy",    "gene",   "studies",
                              "linked",   "response", "dose",    "doctor",  "result", "common",
                              "slightly", "enzyme",   "folate",  "pathway", "with",   "which",
                              "the",      "and",      "of",      "a",       "in",     "that"};

std::string sentence(int seed, int words) {
  std::string s;
  for (int i = 0; i < words; ++i) {
    s += (i == 0 ? "" : " ");
    s += kWords[(seed * 7 + i * 13) % 24];
  }
  s[0] = static_cast<char>(s[0] - 'a' + 'A');
  return s + ".";
}

// About 40 KB of Markdown: sections with headings, paragraphs, lists and tables, each paragraph
// and list item citing report rows; 50 distinct citation ids, most cited more than once.
std::string answerMarkdown() {
  std::string text;
  int cite = 0;
  auto marker = [&] { return "[[cite:row_" + std::to_string(cite++ % kCitations) + "]]"; };
  for (int section = 0; text.size() < 40000; ++section) {
    text += "## Section " + std::to_string(section + 1) + ": what your reports say\n\n";
    text += sentence(section, 18) + " **" + sentence(section + 1, 4) + "** " +
            sentence(section + 2, 22) + marker() + "\n\n";
    for (int item = 0; item < 4; ++item) {
      text += "- **GENE" + std::to_string(section * 4 + item) + " (rs" +
              std::to_string(1000 + section * 4 + item) + ")**: " + sentence(section + item, 14) +
              marker() + "\n";
    }
    text += "\n" + sentence(section + 3, 25) + " *" + sentence(section + 4, 6) + "*" + marker() +
            "\n\n";
    if (section % 3 == 0) {
      text += "| Gene | Variant | Copies |\n|------|---------|--------|\n";
      for (int row = 0; row < 4; ++row)
        text += "| GENE" + std::to_string(row) + " | rs" + std::to_string(2000 + row) + " | " +
                std::to_string(row % 3) + " |\n";
      text += "\n";
    }
  }
  return text;
}

// The answer cut into kEvents pieces of about the same size, as a model streams it.
std::vector<std::string> events(const std::string& text) {
  std::vector<std::string> pieces;
  for (int i = 0; i < kEvents; ++i) {
    const std::size_t begin = text.size() * static_cast<std::size_t>(i) / kEvents;
    const std::size_t end = text.size() * static_cast<std::size_t>(i + 1) / kEvents;
    pieces.push_back(text.substr(begin, end - begin));
  }
  return pieces;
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
  // Nothing is opened while the chat is measured.
  ov::desktop::Launcher launcher{[](const std::string&, const nlohmann::ordered_json&,
                                    std::function<void(ov::engine::MethodResult)>) {}};
  ov::AlmanixContext almanix{bundle,   supplements, detection, pages,  preferences,
                             settings, http,        launcher,  nullptr};
  std::unique_ptr<ov::AppLocalizations> texts = ov::lookupAppLocalizations("en");
};

void settle() {
  while (Gtk::Main::events_pending())
    Gtk::Main::iteration(false);
}

ov::AlmanixMarkdownBody* bodyIn(Gtk::Widget& widget) {
  if (auto* body = dynamic_cast<ov::AlmanixMarkdownBody*>(&widget))
    return body;
  if (auto* container = dynamic_cast<Gtk::Container*>(&widget)) {
    for (Gtk::Widget* child : container->get_children()) {
      if (ov::AlmanixMarkdownBody* body = bodyIn(*child))
        return body;
    }
  }
  return nullptr;
}

// The processor time of this thread: the work of a frame on a machine whose other processes take
// turns on the same core, which wall-clock times count too.
double threadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const std::size_t at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
  return values[at];
}

// state.range(0): text events that arrive within one frame.
void StreamedAnswer(benchmark::State& state) {
  Services services;
  const std::string text = answerMarkdown();
  const std::vector<std::string> pieces = events(text);
  const int perFrame = static_cast<int>(state.range(0));
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 900, 720);
  std::vector<double> frames;
  double total = 0;
  double final = 0;
  for (auto _ : state) {
    Gtk::OffscreenWindow window;
    window.set_size_request(900, 720);
    Gtk::ScrolledWindow scroller;
    scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    Gtk::Box column(Gtk::ORIENTATION_VERTICAL);
    column.set_margin_start(16);
    column.set_margin_end(16);
    scroller.add(column);
    window.add(scroller);
    window.show_all();
    settle();
    ov::ChatBubble bubble(services.almanix, *services.texts, {});
    column.pack_start(bubble, Gtk::PACK_SHRINK);
    bubble.Gtk::Widget::show();
    ov::ChatMessage message;
    message.id = 1;
    message.streaming = true;
    // One frame: the render of this frame's events, layout, scrolling to the end and painting.
    auto frame = [&] {
      bubble.show(message, false);
      settle();
      auto adjustment = scroller.get_vadjustment();
      adjustment->set_value(adjustment->get_upper() - adjustment->get_page_size());
      settle();
      window.check_resize();
      auto cr = Cairo::Context::create(surface);
      gtk_widget_draw(GTK_WIDGET(window.gobj()), cr->cobj());
    };
    frames.clear();
    const Clock::time_point streamStart = Clock::now();
    for (int i = 0; i < kEvents;) {
      for (int k = 0; k < perFrame && i < kEvents; ++k, ++i)
        message.text += pieces[static_cast<std::size_t>(i)];
      const Clock::time_point start = Clock::now();
      frame();
      frames.push_back(millisecondsSince(start));
    }
    const Clock::time_point finalStart = Clock::now();
    message.streaming = false;
    message.turnId = "t1";
    for (int c = 0; c < kCitations; ++c)
      message.citations.push_back({.id = "row_" + std::to_string(c),
                                   .panel = "nutrition",
                                   .panelTitle = "Nutrition",
                                   .gene = "GENE" + std::to_string(c),
                                   .rsid = "rs" + std::to_string(1000 + c)});
    frame();
    // The supplement chips come once the answer is complete.
    ov::AlmanixMarkdownBody* body = bodyIn(bubble);
    while (body != nullptr && body->detecting())
      Gtk::Main::iteration(true);
    frame();
    final = millisecondsSince(finalStart);
    total = millisecondsSince(streamStart);
    benchmark::DoNotOptimize(surface->get_data());
  }
  state.counters["answer_kb"] = static_cast<double>(text.size()) / 1024.0;
  state.counters["frames"] = static_cast<double>(frames.size());
  state.counters["total_ms"] = total;
  state.counters["frame_p95_ms"] = percentile(frames, 0.95);
  state.counters["frame_max_ms"] = percentile(frames, 1.0);
  state.counters["final_ms"] = final;
}
// 16 events a frame: a fast stream (about 1,000 events a second); 1: a frame for every event.
BENCHMARK(StreamedAnswer)->Arg(16)->Arg(4)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// 250 questions, each answered in a few paragraphs and a list that cite report rows.
std::vector<ov::ChatMessage> conversation() {
  std::vector<ov::ChatMessage> messages;
  for (int turn = 0; turn < 250; ++turn) {
    ov::ChatMessage question;
    question.id = turn * 2 + 1;
    question.isUser = true;
    question.text = sentence(turn, 12);
    ov::ChatMessage answer;
    answer.id = turn * 2 + 2;
    answer.turnId = "t" + std::to_string(turn);
    answer.text =
        sentence(turn + 1, 30) + "[[cite:row_" + std::to_string(turn % kCitations) + "]]\n\n";
    for (int item = 0; item < 3; ++item)
      answer.text += "- **GENE" + std::to_string(item) + "**: " + sentence(turn + item, 14) + "\n";
    answer.text += "\n" + sentence(turn + 2, 40) + "\n";
    answer.citations.push_back({.id = "row_" + std::to_string(turn % kCitations),
                                .panel = "nutrition",
                                .panelTitle = "Nutrition",
                                .gene = "GENE" + std::to_string(turn % 7),
                                .rsid = "rs" + std::to_string(1000 + turn)});
    messages.push_back(std::move(question));
    messages.push_back(std::move(answer));
  }
  return messages;
}

// state.range(0): 1 for the list as the chat screen makes it (the newest bubbles first, older ones
// as they come near), 0 for every bubble built at once (the list before it was lazy).
void LongConversation(benchmark::State& state) {
  Services services;
  const std::vector<ov::ChatMessage> messages = conversation();
  const bool lazy = state.range(0) == 1;
  double open = 0;
  double openFirst = 0;
  bool firstShowsNewest = false;
  double openAllCpu = 0;
  double openFirstCpu = 0;
  ov::bench::FrameTimes scroll;
  std::vector<double> scrollCpu;
  ov::bench::FrameTimes back;
  std::vector<double> backCpu;
  std::size_t shownAtTop = 0;
  for (auto _ : state) {
    Gtk::Window window;
    window.set_default_size(900, 720);
    auto* list = Gtk::make_managed<ov::ChatMessageList>(
        services.almanix, *services.texts, ov::ChatBubble::Actions{},
        lazy ? ov::ChatMessageList::kRowsPerFrame : messages.size(),
        lazy ? ov::ChatMessageList::kFrameBudget
             : std::chrono::microseconds(std::chrono::hours(1)));
    list->set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
    window.add(*list);
    window.show_all();
    while (!list->get_mapped())
      Gtk::Main::iteration(true);
    settle();
    ov::bench::FrameMeter meter(*list);
    // Each frame's work in wall-clock time (the meter) and in processor time (the whole frame:
    // waiting for the clock's tick takes none).
    auto cpuFrame = [&](const std::function<void()>& action, std::vector<double>* cpu) {
      const double before = threadCpuMs();
      const double ms = meter.frame(action);
      cpu->push_back(threadCpuMs() - before);
      return ms;
    };
    // The conversation shown, then the frame scrolled to its newest message.
    std::vector<double> openCpu;
    open = cpuFrame(
        [&] {
          list->update(messages, true);
          list->scrollToEnd();
        },
        &openCpu);
    openFirst = open;
    openFirstCpu = openCpu.front();
    // Whether that first frame already showed the newest message's end.
    int x = 0;
    int y = 0;
    if (ov::ChatBubble* newest = list->bubble(messages.size() - 1);
        newest != nullptr && newest->translate_coordinates(*list, 0, 0, x, y)) {
      const int bottom = y + newest->get_allocated_height();
      firstShowsNewest = bottom > 0 && bottom <= list->get_allocated_height();
    }
    open += cpuFrame(settle, &openCpu);
    openAllCpu = openCpu[0] + openCpu[1];
    auto adjustment = list->get_vadjustment();
    scroll.ms.clear();
    scrollCpu.clear();
    for (int frame = 0; frame < 5000 && (list->firstBuilt() > 0 || adjustment->get_value() > 0);
         ++frame) {
      scroll.ms.push_back(cpuFrame(
          [&] {
            adjustment->set_value(
                std::max(0.0, adjustment->get_value() - adjustment->get_page_size()));
          },
          &scrollCpu));
    }
    shownAtTop = 0;
    for (std::size_t i = 0; i < messages.size(); ++i)
      shownAtTop += list->shown(i) ? 1 : 0;
    back.ms.clear();
    backCpu.clear();
    const auto end = [&] { return adjustment->get_upper() - adjustment->get_page_size(); };
    for (int frame = 0; frame < 5000 && adjustment->get_value() < end(); ++frame) {
      back.ms.push_back(cpuFrame(
          [&] {
            adjustment->set_value(
                std::min(end(), adjustment->get_value() + adjustment->get_page_size()));
          },
          &backCpu));
    }
  }
  state.counters["open_ms"] = open;
  state.counters["open_first_ms"] = openFirst;
  state.counters["first_frame_shows_newest"] = firstShowsNewest ? 1 : 0;
  state.counters["open_cpu_ms"] = openAllCpu;
  state.counters["open_first_cpu_ms"] = openFirstCpu;
  double total = 0;
  for (double ms : scroll.ms)
    total += ms;
  state.counters["to_top_ms"] = total;
  state.counters["to_top_frames"] = static_cast<double>(scroll.ms.size());
  state.counters["to_top_p95_ms"] = percentile(scroll.ms, 0.95);
  state.counters["to_top_max_ms"] = percentile(scroll.ms, 1.0);
  state.counters["to_top_cpu_p95_ms"] = percentile(scrollCpu, 0.95);
  const std::size_t tenth = std::max<std::size_t>(scrollCpu.size() / 10, 1);
  const auto part = [&](std::size_t from) {
    return std::vector<double>(scrollCpu.begin() + static_cast<std::ptrdiff_t>(from),
                               scrollCpu.begin() + static_cast<std::ptrdiff_t>(from + tenth));
  };
  state.counters["to_top_cpu_first_tenth_ms"] = percentile(part(0), 0.5);
  state.counters["to_top_cpu_last_tenth_ms"] = percentile(part(scrollCpu.size() - tenth), 0.5);
  state.counters["shown_at_top"] = static_cast<double>(shownAtTop);
  state.counters["to_end_frames"] = static_cast<double>(back.ms.size());
  state.counters["to_end_p95_ms"] = percentile(back.ms, 0.95);
  state.counters["to_end_cpu_p95_ms"] = percentile(backCpu, 0.95);
}
BENCHMARK(LongConversation)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  Gtk::Main kit(argc, argv);
  ov::ui::installTheme();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
