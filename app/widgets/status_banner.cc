#include "app/widgets/status_banner.h"

#include <exception>

#include "app/l10n/localization_scope.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/log/log.h"
#include "platform/text/trim.h"
#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/palette.h"

namespace ov {

namespace {

constexpr ui::Rgba kInfo = ui::Rgba::fromArgb(0xFFB26A00);
constexpr ui::Rgba kText = ui::Rgba::fromArgb(0xFF5D4037);
constexpr ui::Rgba kClose = ui::Rgba::fromArgb(0xFF8D6E63);

}  // namespace

StatusBanner::StatusBanner(Margin margin, StatusBannerSource* source)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      source_(source),
      icon_("info_outline", 24, kInfo),
      closeIcon_("close", 18, kClose) {
  set_margin_start(margin.left);
  set_margin_top(margin.top);
  set_margin_end(margin.right);
  set_margin_bottom(margin.bottom);
  set_halign(Gtk::ALIGN_FILL);
  ui::setWidgetCss(frame_, "background-color: " + ui::palette::kAmberPale.css() +
                               "; border: 1px solid " + ui::palette::kAmber.css() +
                               "; border-radius: 10px; padding: 10px 4px 10px 14px;");
  label_.set_line_wrap(true);
  label_.set_xalign(0);
  label_.set_hexpand(true);
  label_.set_max_width_chars(110);
  ui::setWidgetCss(label_, "color: " + kText.css() + "; font-size: 14px;");
  close_.set_relief(Gtk::RELIEF_NONE);
  ui::nameIconControl(close_, "Dismiss");
  LocalizationScope::watch(close_, [this](const AppLocalizations& texts) {
    ui::nameIconControl(close_, texts.a11yDismiss());
  });
  close_.add(closeIcon_);
  close_.set_valign(Gtk::ALIGN_CENTER);
  close_.signal_clicked().connect(sigc::track_obj(
      [this] {
        dismissed_ = true;
        render();
      },
      *this));
  icon_.set_valign(Gtk::ALIGN_CENTER);
  frame_.pack_start(icon_, Gtk::PACK_SHRINK);
  frame_.pack_start(label_, Gtk::PACK_EXPAND_WIDGET);
  frame_.pack_start(close_, Gtk::PACK_SHRINK);
  width_.add(frame_);
  pack_start(width_);
  width_.show_all();
  set_no_show_all(true);

  if (source_ == nullptr) {
    render();
    return;
  }
  text_ = source_->cachedText_;
  render();
  if (!source_->loaded_)
    scope_.spawn(load());
}

std::optional<std::string> StatusBanner::shownText() const {
  return text_ && !dismissed_ ? text_ : std::nullopt;
}

std::optional<std::string> StatusBanner::textFromData(const json::Json& data) {
  json::Json decoded = json::decodeJsonText(data);
  if (!decoded.is_object() || !decoded.contains("getAppConfig"))
    return std::nullopt;
  const json::Json& config = decoded["getAppConfig"];
  if (!config.is_object() || !config.contains("message") || !config["message"].is_string())
    return std::nullopt;
  std::string text = std::string(text::trim(config["message"].get<std::string>()));
  if (text.empty())
    return std::nullopt;
  return text;
}

async::Task<void> StatusBanner::load() {
  if (!source_->fetch_)
    co_return;
  std::string failure;
  try {
    auto read = source_->fetch_();
    std::optional<json::Json> data = co_await read;
    if (!data || data->is_null())
      co_return;
    source_->loaded_ = true;
    source_->cachedText_ = textFromData(*data);
    text_ = source_->cachedText_;
    render();
    co_return;
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    failure = e.what();
  }
  log::debugOnly("Status banner: " + failure);
}

void StatusBanner::render() {
  std::optional<std::string> text = shownText();
  label_.set_text(text.value_or(""));
  set_visible(text.has_value());
  if (text)
    ui::markAsNotification(frame_, *text);
}

}  // namespace ov
