// ElementKind: what one element means to the code apart from its table entry (name and colour in
// GameData::ELEMENTS): the colour theme the reward screens dress it in and whether it is a frost
// element. GameData builds one per element id; an id that no row of the kind table names has no
// theme and no frost, so a table entry alone makes an element the screens colour by their accent.
//
// ElementTheme is such a theme: the colours of a reward card and of the reward chooser's stage,
// under the key that reward entries name it by ("gold", "water", "nature", "fire").
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"

namespace game {

struct ElementTheme {
    enum class Id { GOLD, WATER, NATURE, FIRE };
    Id id;
    const char* key;
    eng::Color base, dark;
    eng::Color card_light, card_bg;  // a reward card's highlight and panel
    eng::Color stage_light;          // the chooser's stage highlight (paler for water and nature)

    static const ElementTheme& of(Id id);
    // nullptr for a key that no theme has.
    static const ElementTheme* find(const std::string& key);
    // The gold theme for a key that no theme has.
    static const ElementTheme& by_key(const std::string& key);
};

struct ElementKind {
    // One entry of the kind table.
    struct Row {
        std::string id;
        std::optional<ElementTheme::Id> card_theme = std::nullopt;   // its mages' upgrade cards
        std::optional<ElementTheme::Id> world_theme = std::nullopt;  // the chooser's stage in a world leaning to it
        bool frost = false;
    };

    std::string id;
    // Theme of its mages' upgrade cards; nullptr: the card goes by the mage's accent colour.
    const ElementTheme* card_theme = nullptr;
    // Theme of the reward chooser in a world whose element_bias it is; nullptr: by the world's
    // theme colour. Not always the card theme: a dark world has no stage of its own.
    const ElementTheme* world_theme = nullptr;
    bool frost = false;  // its mages show frost motes, and the boss's heat pulse stops them

    static ElementKind from(const Row& row);
    // By the row of `id`, a plain element for an id without one. `rows` come before the built-in
    // table (a row of the same id replaces the built-in one).
    static ElementKind build(const std::string& id, const std::vector<Row>& rows = {});
    static const Row* find_row(const std::string& id, const std::vector<Row>& rows = {});
};

using ElementKindRef = std::shared_ptr<const ElementKind>;

}  // namespace game
