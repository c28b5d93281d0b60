// PostBattleScreen: reshaping the scene's tree at start-up (frame, content block, row wrappers,
// diamond card) and the layout pass that places every block from the scaled settings.
#include <algorithm>
#include <cmath>

#include "engine/render/Image.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/MarginContainer.hpp"
#include "engine/ui/PanelContainer.hpp"
#include "engine/ui/TextureRect.hpp"
#include "game/ui/PostBattleScreen.hpp"

namespace game {

using eng::Control;
using eng::Vector2;

namespace {

// Reshapes the scene's node tree into the form the screen needs and then places each block from
// the scaled settings. The reshaping steps skip what already exists, so a scene may bring the
// finished structure or just parts of it. The layout pass works from the outside in: the frame is
// fitted to the screen, the panel to the frame and the content block to the panel, followed by the
// shield and the rows. Each stage reads positions set by the one before, so the order can't be
// changed freely. Missing nodes are skipped.
Vector2 round_v(Vector2 v) { return Vector2(std::round(v.x), std::round(v.y)); }

// Position of `node` inside `ancestor`, by its chain of local positions.
Vector2 position_in(const Control* node, const eng::Node* ancestor) {
    Vector2 p;
    // The ancestor's own position is not included, so the sum is in its local coordinates. A row
    // at (10, 5) in a wrapper at (0, 200) in the ancestor gives (10, 205). Scale and rotation are
    // not considered.
    for (const eng::Node* n = node; n && n != ancestor; n = n->get_parent()) {
        const auto* c = dynamic_cast<const Control*>(n);
        // A parent that is not a Control ends the walk, and the sum so far is returned.
        if (!c) break;
        p = p + c->get_position();
    }
    return p;
}

}  // namespace

void PostBattleScreen::_ensure_frame_art() {
    auto* frame = get_node_as<eng::TextureRect>("FrameArt");
    eng::TextureRef tex = eng::TextureCache::try_load(FRAME_TEXTURE_PATH);
    _has_frame_texture = tex != nullptr;
    if (!frame) {
        auto made = std::make_unique<eng::TextureRect>("FrameArt");
        // The raw pointer stays usable after the move, because only ownership passes to the tree.
        frame = made.get();
        add_child(std::move(made));
        // Drawn over the panel and the content, under the shield.
        if (Node* wrap = get_node("CenterWrap")) move_child(frame, static_cast<size_t>(wrap->get_index() + 1));
    }
    // The frame is drawn over the content, so it must let the mouse through or it would cover the
    // buttons.
    frame->set_mouse_filter(eng::MouseFilter::Ignore);
    // The node's size comes from the layout pass and not from the picture, which is then fitted
    // inside with its proportions kept.
    frame->set_expand_mode(eng::ExpandMode::IgnoreSize);
    frame->set_stretch_mode(eng::StretchMode::KeepAspectCentered);
    if (tex) frame->set_texture(tex);
    else frame->draw_callback = [this, frame](eng::Canvas& c) { paint_placeholder_frame(c, frame->get_size()); };
    eng::Color m = frame->get_modulate();
    m.a = frame_alpha;
    frame->set_modulate(m);
    _update_frame_art_position();
}

void PostBattleScreen::_ensure_content_root() {
    Control* wrap = _ctl("CenterWrap");
    // Without CenterWrap there is nothing to hold the content, so the step is skipped.
    if (!wrap) return;
    Control* root = _ctl("CenterWrap/ContentRoot");
    if (!root) {
        root = wrap->add_child(std::make_unique<Control>("ContentRoot"));
        root->set_mouse_filter(eng::MouseFilter::Pass);
    }
    // Moves the margin and everything below it out of the panel, so the content can be placed and
    // sized apart from the panel's background. If ContentRoot already has a Margin, nothing moves.
    if (!root->get_node("Margin")) {
        if (Node* margin = get_node("CenterWrap/Panel/Margin")) {
            // remove_child hands over ownership, and the next line passes it on, so the subtree is
            // never destroyed on the way.
            std::unique_ptr<Node> moved = margin->get_parent()->remove_child(margin);
            root->add_child_node(std::move(moved));
        }
    }
    if (auto* margin = root->get_node_as<Control>("Margin")) margin->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    _update_content_root_layout();
}

// Puts three column blocks into plain Control wrappers. The column places the wrapper, while the
// block inside can be shifted by the offset settings without the column overriding it.
void PostBattleScreen::_ensure_row_wrappers() {
    auto* column = get_node_as<eng::VBoxContainer>("CenterWrap/ContentRoot/Margin/VBox");
    if (!column) return;
    const std::pair<const char*, const char*> pairs[] = {
        {"RewardTitle", "RewardTitleWrap"}, {"Rewards", "RewardsRowWrap"}, {"Buttons", "ButtonsRowWrap"}};
    for (const auto& [block_name, wrap_name] : pairs) {
        Control* block = column->get_node_as<Control>(block_name);
        // The block may already sit in its wrapper, in which case the parent test below leaves it
        // alone.
        if (!block) block = column->get_node_as<Control>(std::string(wrap_name) + "/" + block_name);
        if (!block) continue;
        if (block->get_parent() && block->get_parent()->get_name() == wrap_name) continue;
        // Taken before the wrapper is added, while it still names the block's own slot.
        const int index = block->get_index();
        auto made = std::make_unique<Control>(wrap_name);
        Control* wrapper = made.get();
        wrapper->set_mouse_filter(eng::MouseFilter::Pass);
        // The wrapper reserves the block's height in the column; a width of 0 leaves the width to
        // the fill flag.
        wrapper->set_custom_minimum_size(Vector2(0, block->get_combined_minimum_size().y));
        wrapper->set_h_size_flags(eng::SizeFlags::FILL);
        column->add_child(std::move(made));
        // With the block at index 5 the wrapper is appended, then moved to 5, which pushes the
        // block to 6. Removing the block leaves the wrapper in the original place.
        column->move_child(wrapper, static_cast<size_t>(index));
        std::unique_ptr<Node> moved = column->remove_child(block);
        wrapper->add_child_node(std::move(moved));
        // Clears placement left over from the column, so the row updates start from the wrapper's
        // top left corner.
        block->set_anchors_preset(eng::LayoutPreset::TopLeft);
        block->set_position(Vector2());
        block->set_size(block->get_combined_minimum_size());
    }
}

void PostBattleScreen::_ensure_diamond_card() {
    Control* root = _ctl("CenterWrap/ContentRoot");
    if (!root) return;
    // A card supplied by the scene is kept exactly as it is.
    if (root->get_node_as<eng::PanelContainer>("DiamondRewardFloating")) return;
    // The node names created here form the path CardMargin/VBox/Value that _fill_content writes
    // to, so rename them in both places.
    auto* card = root->add_child(std::make_unique<eng::PanelContainer>("DiamondRewardFloating"));
    card->set_mouse_filter(eng::MouseFilter::Ignore);
    // Unscaled for now; _update_diamond_card_position replaces it with the scaled size.
    card->set_custom_minimum_size(round_v(diamond_card_size));
    auto* margin = card->add_child(std::make_unique<eng::MarginContainer>("CardMargin"));
    margin->set_mouse_filter(eng::MouseFilter::Ignore);
    // Paired by index with the names below: left, top, right, bottom.
    const int m[4] = {10, 8, 10, 8};
    const char* names[4] = {"margin_left", "margin_top", "margin_right", "margin_bottom"};
    for (int i = 0; i < 4; ++i) margin->add_theme_constant_override(names[i], m[i]);
    auto* box = margin->add_child(std::make_unique<eng::VBoxContainer>("VBox"));
    box->set_mouse_filter(eng::MouseFilter::Ignore);
    box->add_theme_constant_override("separation", 1);
    auto* caption = box->add_child(std::make_unique<eng::Label>("Caption"));
    caption->set_text("Diamantes");
    auto* value = box->add_child(std::make_unique<eng::Label>("Value"));
    value->set_text("+0");
    for (eng::Label* l : {caption, value}) {
        l->set_mouse_filter(eng::MouseFilter::Ignore);
        l->horizontal_alignment = eng::HAlign::Center;
    }
    card->set_size(card->get_combined_minimum_size());
}

void PostBattleScreen::_update_frame_art_position() {
    auto* frame = _ctl("FrameArt");
    if (!frame) return;
    const double s = ui_scale();
    const Vector2 screen = get_size();
    const Vector2 margin = frame_viewport_margin * s, offset = frame_offset * s, adjust = frame_size_adjust * s;
    const Vector2 p_offset = panel_offset * s, p_min = panel_min_size * s;
    // The panel's minimum is a lower limit, so on a small screen the frame may reach into the
    // margins or past the screen's edge.
    const Vector2 avail(std::max(screen.x - 2 * margin.x, p_min.x), std::max(screen.y - 2 * margin.y, p_min.y));
    // The smaller ratio keeps the whole picture inside the area. For a 1536x1024 screen at scale 1
    // the area is 1296x784, the ratios are 0.84375 and 0.765625, and the frame becomes 1176x784 at
    // (180, 120).
    const double k = std::min(avail.x / FRAME_TEXTURE_SIZE.x, avail.y / FRAME_TEXTURE_SIZE.y);
    const Vector2 fitted = FRAME_TEXTURE_SIZE * k;
    // The adjustment can change one axis alone. The lower limits of 320 and 240 are real pixels
    // and don't scale.
    const Vector2 f(std::max(320.0, fitted.x + adjust.x), std::max(240.0, fitted.y + adjust.y));
    const Vector2 pos = (screen - f) * 0.5 + offset;
    frame->set_position(round_v(pos));
    frame->set_size(round_v(f));
    eng::Color m = frame->get_modulate();
    m.a = frame_alpha;
    frame->set_modulate(m);
    if (Control* panel = _ctl("CenterWrap/Panel")) {
        // The ratios mark the frame's inner area. Continuing the example, x is 180 + 122.3 - 50
        // and y is 120 + 120.7, so the panel lands at (252, 241).
        const Vector2 ppos = pos + Vector2(f.x * FRAME_SAFE_AREA_POS_RATIO.x, f.y * FRAME_SAFE_AREA_POS_RATIO.y) + p_offset;
        // In the example the width of 930 is raised to the minimum of 1100, while the height of
        // 524 stands.
        const Vector2 psize(std::max(f.x * FRAME_SAFE_AREA_SIZE_RATIO.x, p_min.x),
                            std::max(f.y * FRAME_SAFE_AREA_SIZE_RATIO.y, p_min.y));
        panel->set_position(round_v(ppos));
        panel->set_size(round_v(psize));
        // Keeps the pivot at the centre, so scaling the panel doesn't shift it sideways. It has to
        // be renewed whenever the size changes.
        panel->set_pivot_offset(panel->get_size() * 0.5);
    }
    // Reads the panel's position and size, so it must follow the block above.
    _update_content_root_layout();
    _update_center_shield_position();
    // The scene's room under the shield follows the shield's scale.
    if (Control* space = _ctl("CenterWrap/ContentRoot/Margin/VBox/ShieldSpace")) {
        // The design height is read once, before it is first overwritten. Scaling the current
        // value instead would shrink it on each pass: 100 at 0.72 gives 72, then 52.
        if (_shield_space_height < 0) _shield_space_height = space->get_custom_minimum_size().y;
        space->set_custom_minimum_size(Vector2(0, std::round(_shield_space_height * s)));
    }
    _update_reward_title_position();
    _update_buttons_row_position();
    _update_rewards_row_position();
}

void PostBattleScreen::_update_content_root_layout() {
    Control* root = _ctl("CenterWrap/ContentRoot");
    Control* panel = _ctl("CenterWrap/Panel");
    if (!root || !panel) return;
    const double s = ui_scale();
    const Vector2 size = round_v(content_block_size * s);
    // Centred in the panel, then shifted. A 1000x500 block in a 1100x524 panel at (252, 241) gets
    // (302, 253), and the default offset of -50 brings it to (252, 253).
    const Vector2 pos = panel->get_position() + (panel->get_size() - size) * 0.5 + content_offset * s;
    root->set_size(size);
    root->set_position(round_v(pos));
}

void PostBattleScreen::_update_center_shield_position() {
    Control* shield = _ctl("VictoryShield");
    if (!shield) return;
    const double s = ui_scale();
    const Vector2 size = center_shield_size * s;
    shield->set_size(round_v(size));
    // The added 20 and 30 are real pixels and stay the same at each scale. At scale 1 on a 1536
    // pixel wide screen a 400 pixel shield sits at (588, 38). The value is stored because the
    // bobbing motion starts from it.
    _shield_base = round_v(Vector2((get_size().x - size.x) / 2 + 20, center_shield_y * s + 30));
    shield->set_position(_shield_base);
}

void PostBattleScreen::_update_reward_title_position() {
    Control* title = _ctl("CenterWrap/ContentRoot/Margin/VBox/RewardTitleWrap/RewardTitle");
    Control* wrap = _ctl("CenterWrap/ContentRoot/Margin/VBox/RewardTitleWrap");
    if (!title || !wrap) return;
    const double off = std::round(reward_title_offset_y * ui_scale());
    title->set_size(title->get_combined_minimum_size());
    // The wrapper grows by the offset, so the blocks below move along instead of being overlapped.
    // A title 24 high with an offset of 10 reserves 34.
    wrap->set_custom_minimum_size(Vector2(wrap->get_custom_minimum_size().x, title->get_size().y + off));
    title->set_position(Vector2(0, off));
}

void PostBattleScreen::_update_buttons_row_position() {
    Control* row = _ctl("CenterWrap/ContentRoot/Margin/VBox/ButtonsRowWrap/Buttons");
    Control* wrap = _ctl("CenterWrap/ContentRoot/Margin/VBox/ButtonsRowWrap");
    if (!row || !wrap) return;
    const double s = ui_scale();
    const double off = std::round(buttons_offset_y * s);
    row->set_size(row->get_combined_minimum_size());
    wrap->set_custom_minimum_size(Vector2(wrap->get_custom_minimum_size().x, row->get_size().y + off));
    // Centred in the wrapper, then shifted by the scaled setting: a 440 wide row in a 900 wide
    // wrapper at scale 1 gets 230 + 35 = 265. The wrapper's width comes from the column, which is
    // why start-up repeats the layout once the containers are sorted.
    row->set_position(Vector2(std::round((wrap->get_size().x - row->get_size().x) / 2 + button_row_x_offset * s), off));
}

void PostBattleScreen::_update_rewards_row_position() {
    Control* row = _ctl("CenterWrap/ContentRoot/Margin/VBox/RewardsRowWrap/Rewards");
    Control* wrap = _ctl("CenterWrap/ContentRoot/Margin/VBox/RewardsRowWrap");
    if (row && wrap) {
        const double s = ui_scale();
        const double off = std::round(rewards_offset_y * s);
        row->set_size(row->get_combined_minimum_size());
        wrap->set_custom_minimum_size(Vector2(wrap->get_custom_minimum_size().x, row->get_size().y + off));
        row->set_position(
            Vector2(std::round((wrap->get_size().x - row->get_size().x) / 2 + rewards_row_x_offset * s), off));
    }
    // Runs after the row has moved, since the card is placed relative to it, and also when the row
    // or its wrapper is missing.
    _update_diamond_card_position();
}

void PostBattleScreen::_update_diamond_card_position() {
    Control* card = _ctl("CenterWrap/ContentRoot/DiamondRewardFloating");
    Control* root = _ctl("CenterWrap/ContentRoot");
    Control* row = _ctl("CenterWrap/ContentRoot/Margin/VBox/RewardsRowWrap/Rewards");
    if (!card || !root) return;
    const double s = ui_scale();
    // At scale 0.72 the default 180x62 becomes 130x45. The limits of 60 and 40 keep small settings
    // readable.
    card->set_custom_minimum_size(
        round_v(Vector2(std::max(60.0, diamond_card_size.x * s), std::max(40.0, diamond_card_size.y * s))));
    card->set_size(card->get_combined_minimum_size());
    // The card is a child of ContentRoot, not of the row, so the row's position is first converted
    // to ContentRoot's coordinates. Without a row the card stays where it is.
    if (row) card->set_position(round_v(position_in(row, root) + diamond_card_offset * s));
}

}  // namespace game
