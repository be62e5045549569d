#include "flow/widgets/TextPage.h"

#include <algorithm>
#include <cmath>

#include "core/BaseScene.h"
#include "engine/GameObject.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "flow/widgets/PopupWidgets.h"

namespace Gemwick::Game::Popups {

namespace {

constexpr engine::Vec2 kWindowSize{960, 1500};
constexpr engine::Vec2 kViewportSize{860, 1060};
constexpr float kParagraphGap = 28;
// The drawn font's mean glyph width and line height, as parts of its size: a paragraph's box is
// made as tall as its lines, so that the text keeps its size instead of shrinking into it.
constexpr float kGlyphWidth = 0.56f;
constexpr float kLineHeight = 1.25f;

float ParagraphHeight(const std::string& text, float width, float fontSize) {
    std::size_t glyphs = 0;
    for (const unsigned char c : text) {
        if ((c & 0xC0) != 0x80) ++glyphs;
    }
    const float perLine = std::max(1.0f, std::floor(width / (fontSize * kGlyphWidth)));
    // Lines break between words: a line holds a little less than it could.
    const float lines = std::ceil(static_cast<float>(glyphs) / (perLine * 0.9f));
    return std::max(1.0f, lines) * fontSize * kLineHeight;
}

}  // namespace

TextPagePopup& TextPagePopup::Create(engine::GameObject& canvas) {
    engine::GameObject& window = Widgets::Window(canvas, "TextPage", kWindowSize);
    Widgets::AnimateClose(window);
    auto& page = window.AddComponent<TextPagePopup>();
    page.titleText = &Widgets::Label(window, "Title", {0.5f, 1.0f}, {0, -100}, {820, 110}, 72, Widgets::kTitleColor);
    engine::GameObject& viewport = engine::ui::CreateWidget(window, "Viewport");
    viewport.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 1.0f}, {0, -190 - kViewportSize.y / 2}, kViewportSize);
    // The page takes the drag: an empty picture catches it.
    viewport.AddComponent<engine::ui::Image>("", engine::Color{0, 0, 0, 0.15f});
    page.scroll = &viewport.AddComponent<engine::ui::ScrollRect>();
    page.scroll->clipsContent = true;
    engine::GameObject& content = engine::ui::CreateWidget(viewport, "Content");
    page.content = content.GetComponent<engine::ui::RectTransform>();
    page.content->Place({0.5f, 1.0f}, {0, 0}, {kViewportSize.x, kViewportSize.y}, {0.5f, 1.0f});
    page.scroll->content = page.content;
    Widgets::Button(window, "CloseButton", "Close", {0.5f, 0.0f}, {0, 120}, {420, 130}, [&page] { page.Close(); });
    return page;
}

void TextPagePopup::SetPage(std::string title, const std::vector<std::string>& texts) {
    titleText->text = std::move(title);
    for (engine::ui::Text* shown : paragraphs) world().Destroy(shown->gameObject());
    paragraphs.clear();
    const float width = kViewportSize.x - 40;
    // A small window draws text no smaller than it can be read: the boxes are made for that size.
    const engine::ui::Canvas* canvas = content->canvas();
    const float scale = canvas != nullptr ? canvas->scaleFactor() : 1;
    const float fontSize = std::max(kTextSize, scale > 0 ? engine::ui::kMinTextPixels / scale : kTextSize);
    float y = -20;
    for (const std::string& text : texts) {
        const float height = ParagraphHeight(text, width, fontSize);
        engine::ui::Text& paragraph =
            Widgets::Label(content->gameObject(), "Paragraph", {0.5f, 1.0f}, {0, y - height / 2}, {width, height}, fontSize);
        paragraph.text = text;
        paragraph.alignment = engine::ui::Text::Alignment::Left;
        paragraph.bold = false;
        paragraphs.push_back(&paragraph);
        y -= height + kParagraphGap;
    }
    content->sizeDelta.y = std::max(kViewportSize.y, -y);
    content->anchoredPosition.y = 0;
}

void RegisterTextPage(Core::BaseScene& scene) {
    scene.popupTemplates[TextPagePopup::kName] = [](engine::GameObject& canvas) -> Core::Popup& {
        return TextPagePopup::Create(canvas);
    };
}

bool OpenTextPage(Core::BaseScene& scene, std::string title, const std::vector<std::string>& texts) {
    return scene.OpenPopup<TextPagePopup>(TextPagePopup::kName, [&](TextPagePopup& page) {
        page.SetPage(std::move(title), texts);
    }) != nullptr;
}

}  // namespace Gemwick::Game::Popups
