// What a chat user waits for: opening a room of 300 encrypted messages (decrypting them and
// drawing the first frame) and scrolling up through it. Figures in milliseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/group_chat/room/group_chat_screen.h"
#include "bench/support/frame_meter.h"
#include "platform/crypto/aes_gcm.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/random.h"
#include "tests/app/group_chat/room/room_fakes.h"
#include "tests/support/ui_harness.h"
#include "ui/shell.h"

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;
using namespace std::chrono_literals;

// The group key format of the chat: Base64 of IV, ciphertext and tag.
class GcmCipher : public ov::MessageCipher {
 public:
  GcmCipher() : key_(ov::crypto::randomBytes(ov::crypto::kAesGcmKeySize)) {}

  std::string seal(const std::string& text) const {
    const ov::crypto::Bytes iv = ov::crypto::randomBytes(ov::crypto::kAesGcmIvSize);
    const ov::crypto::Bytes plain(text.begin(), text.end());
    const auto sealed = ov::crypto::aesGcmEncrypt(key_, iv, plain);
    ov::crypto::Bytes all = iv;
    all.insert(all.end(), sealed.ciphertext.begin(), sealed.ciphertext.end());
    all.insert(all.end(), sealed.tag.begin(), sealed.tag.end());
    return ov::crypto::base64Encode(all);
  }

  ov::async::Task<void> fetchAndCacheDEK(std::string, std::string, std::string) override {
    co_return;
  }
  ov::async::Task<std::string> encryptMessage(std::string, std::string text) override {
    co_return seal(text);
  }
  ov::async::Task<std::string> decryptMessage(std::string, std::string payload) override {
    const ov::crypto::Bytes all = ov::crypto::base64Decode(payload);
    const std::size_t iv = ov::crypto::kAesGcmIvSize;
    const std::size_t tag = ov::crypto::kAesGcmTagSize;
    const ov::crypto::ByteView view(all);
    const auto plain = ov::crypto::aesGcmDecrypt(key_, view.subspan(0, iv),
                                                 view.subspan(iv, all.size() - iv - tag),
                                                 view.subspan(all.size() - tag));
    co_return std::string(plain.begin(), plain.end());
  }
  void clearCache(const std::string&) override {}

 private:
  ov::crypto::Bytes key_;
};

ov::test::UiHarness& harness() {
  static auto* ui = new ov::test::UiHarness(1280, 720);
  return *ui;
}

struct Room {
  ov::testing::RoomCloud cloud;
  GcmCipher cipher;
  ov::GroupChatScreen* screen = nullptr;

  Room() {
    for (int i = 0; i < 300; ++i) {
      char at[32];
      std::snprintf(at, sizeof at, "2026-12-15T%02d:%02d:00.000Z", i / 60, i % 60);
      const std::string text = "Message " + std::to_string(i) +
                               ": magnesium in the evening and zinc with food, as @ann said.";
      cloud.messages.push_back(ov::testing::messageJson(
          "m" + std::to_string(i), i % 4 ? "ann@example.com" : "me@example.com", cipher.seal(text),
          at));
    }
  }

  // Opens the room; the milliseconds from opening to the first frame that shows its messages.
  double open(ov::ui::Shell& shell) {
    ov::GroupChatScreen::Services services;
    services.room = cloud.dependencies();
    services.room.cipher = &cipher;
    const auto start = Clock::now();
    screen = Gtk::make_managed<ov::GroupChatScreen>(services, ov::testing::groupOf(true));
    shell.navigator().push(*screen);
    // The room's own 300 ms pause before loading is a fixed wait, not work: it is skipped here.
    while (screen->controller().state().isLoading) {
      cloud.timers.advance(300ms);
      g_main_context_iteration(nullptr, FALSE);
    }
    // Every text decrypted and its row built.
    while (screen->list().builtRows() == 0 ||
           screen->controller().state().decryptedTexts.size() < 300 ||
           std::any_of(screen->controller().state().decryptedTexts.begin(),
                       screen->controller().state().decryptedTexts.end(),
                       [](const auto& e) { return !e.second; }))
      g_main_context_iteration(nullptr, FALSE);
    const double work = Ms(Clock::now() - start).count();
    return work + ov::bench::FrameMeter(*screen).frame();
  }
};

void BM_OpenRoom300Encrypted(benchmark::State& state) {
  auto& ui = harness();
  auto* root = Gtk::make_managed<Gtk::Box>();
  auto* shell = Gtk::make_managed<ov::ui::Shell>(*root);
  ui.show(*shell);
  ov::bench::FrameTimes frames;
  for (auto _ : state) {
    Room room;
    frames.ms.push_back(room.open(*shell));
    shell->navigator().pop();
    ui.settle();
  }
  frames.report(state);
}
BENCHMARK(BM_OpenRoom300Encrypted)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ScrollRoom300(benchmark::State& state) {
  auto& ui = harness();
  auto* root = Gtk::make_managed<Gtk::Box>();
  auto* shell = Gtk::make_managed<ov::ui::Shell>(*root);
  ui.show(*shell);
  Room room;
  room.open(*shell);
  ui.settle();
  auto adjustment = room.screen->list().get_vadjustment();
  ov::bench::FrameMeter meter(room.screen->list());
  ov::bench::FrameTimes frames;
  for (auto _ : state) {
    // A wheel step of about three messages upwards per frame, back to the newest at the top.
    const auto start = Clock::now();
    double value = adjustment->get_value() - 150;
    if (value <= 0)
      value = adjustment->get_upper() - adjustment->get_page_size();
    adjustment->set_value(value);
    // Rows built for the older chunk are part of the step.
    for (int i = 0; i < 50 && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
    const double work = Ms(Clock::now() - start).count();
    frames.ms.push_back(work + meter.frame());
  }
  state.counters["rows"] = static_cast<double>(room.screen->list().builtRows());
  frames.report(state);
}
BENCHMARK(BM_ScrollRoom300)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
