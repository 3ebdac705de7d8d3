#include "fonts/unicode_table.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "charset/utf8.h"

namespace fonts {
namespace {

// Where a found glyph is kept: one slot per byte, then the two stand-ins.
constexpr std::size_t replacement_slot = character_count;      // U+FFFD
constexpr std::size_t question_mark_slot = character_count + 1;  // "?"
constexpr std::size_t slot_count = character_count + 2;

struct Wanted {
    char32_t character;
    std::size_t slot;
};

// The characters that the slots want, sorted, each with its slot (0x00 and 0x20 both want
// the blank in code page 437).
std::vector<Wanted> wanted_characters(const std::array<char32_t, character_count>& characters) {
    std::vector<Wanted> wanted;
    for (std::size_t b = 0; b < character_count; ++b) wanted.push_back({characters[b], b});
    wanted.push_back({0xFFFD, replacement_slot});
    wanted.push_back({U'?', question_mark_slot});
    // Sorting by character puts equal ones side by side, so each_slot can walk them as one run. In
    // code page 437 \"?\" is wanted by slot 63 and by slot 257.
    std::sort(wanted.begin(), wanted.end(), [](const Wanted& a, const Wanted& b) {
        return a.character < b.character || (a.character == b.character && a.slot < b.slot);
    });
    return wanted;
}

// The wanted characters, and for those below U+10000, which are nearly all, the place of
// each one's first entry (plus one; 0 for none): one look per character of the table.
class WantedIndex {
public:
    explicit WantedIndex(const std::array<char32_t, character_count>& characters)
        : wanted_(wanted_characters(characters)), first_(0x10000, 0) {
        // Going backwards lets the lowest index of a run be written last and so remain. The values
        // reach at most 258, which fits 16 bits.
        for (std::size_t i = wanted_.size(); i-- > 0;) {
            if (wanted_[i].character < first_.size()) {
                first_[wanted_[i].character] = static_cast<std::uint16_t>(i + 1);
            }
        }
    }
    // Calls `take(slot)` for each slot that wants `character`.
    template <typename Take>
    void each_slot(char32_t character, Take take) const {
        std::size_t at = 0;
        if (character < first_.size()) {
            if (first_[character] == 0) return;
            at = first_[character] - 1;
        } else {
            // Characters from U+10000 up lie outside the direct index and are searched for; if
            // none is wanted, the loop below ends at once.
            at = static_cast<std::size_t>(
                std::lower_bound(wanted_.begin(), wanted_.end(), Wanted{character, 0},
                                 [](const Wanted& a, const Wanted& b) {
                                     return a.character < b.character;
                                 }) -
                wanted_.begin());
        }
        for (; at < wanted_.size() && wanted_[at].character == character; ++at) {
            take(wanted_[at].slot);
        }
    }

private:
    std::vector<Wanted> wanted_;
    std::vector<std::uint16_t> first_;
};

// Glyphs are offered in rising order, so the first offer is the lowest glyph number. The optional
// keeps glyph 0 apart from no glyph at all.
class GlyphChoice {
public:
    explicit GlyphChoice(const std::array<char32_t, character_count>& characters)
        : index_(characters) {}

    // The glyph `glyph` draws `character`: the first such glyph is kept.
    void offer(char32_t character, std::size_t glyph) {
        index_.each_slot(character, [&](std::size_t slot) {
            if (!chosen_[slot]) chosen_[slot] = glyph;
        });
    }
    std::optional<std::size_t> glyph_of(std::size_t slot) const { return chosen_[slot]; }

private:
    WantedIndex index_;
    std::array<std::optional<std::size_t>, slot_count> chosen_{};
};

void read_ucs2_table(std::span<const std::uint8_t> table, std::size_t count, GlyphChoice& choice) {
    std::size_t glyph = 0;
    bool in_sequences = false;
    // Stops at the last declared glyph even if the table goes on, and leaves an odd final byte
    // unread. The bytes 41 00 FF FF offer U+0041 for the current glyph, then move to the next.
    for (std::size_t at = 0; at + 1 < table.size() && glyph < count; at += 2) {
        const char32_t unit = table[at] | char32_t{table[at + 1]} << 8;
        if (unit == 0xFFFF) {
            ++glyph;
            in_sequences = false;
        } else if (unit == 0xFFFE) {
            in_sequences = true;
        } else if (!in_sequences) {
            choice.offer(unit, glyph);
        }
    }
}

void read_utf8_table(std::span<const std::uint8_t> table, std::size_t count, GlyphChoice& choice) {
    const std::string_view text(reinterpret_cast<const char*>(table.data()), table.size());
    std::size_t glyph = 0;
    bool in_sequences = false;
    std::size_t at = 0;
    while (at < text.size() && glyph < count) {
        const auto byte = static_cast<std::uint8_t>(text[at]);
        // 0xFF and 0xFE never occur in UTF-8, so they can be tested before any decoding.
        if (byte == 0xFF) {
            ++glyph;
            in_sequences = false;
            ++at;
            continue;
        }
        if (byte == 0xFE) {
            in_sequences = true;
            ++at;
            continue;
        }
        if (byte < 0x80) {
            if (!in_sequences) choice.offer(byte, glyph);
            ++at;
            continue;
        }
        const charset::Utf8Character character = charset::decode_utf8(text.substr(at));
        // A byte that starts no character is passed over, as a font's tools would.
        if (character.length == 0) {
            ++at;
            continue;
        }
        // Characters inside sequences are still decoded, so that they are stepped over whole, but
        // they are not offered.
        if (!in_sequences) choice.offer(character.code, glyph);
        at += character.length;
    }
}

// The glyph number must be below glyphs.count. Both table readers ensure this by stopping at
// count; glyph 65 is bytes 1040 to 1055.
void copy_glyph(const StoredGlyphs& glyphs, std::size_t glyph, std::array<std::uint8_t, 16>& rows) {
    const auto from = glyphs.bytes.subspan(glyph * glyph_height, glyph_height);
    std::copy(from.begin(), from.end(), rows.begin());
}

}  // namespace

MappedFont map_through_table(const StoredGlyphs& glyphs, std::span<const std::uint8_t> table,
                             TableEncoding encoding, const std::array<char32_t, 256>& characters) {
    GlyphChoice choice(characters);
    if (encoding == TableEncoding::ucs2) {
        read_ucs2_table(table, glyphs.count, choice);
    } else {
        read_utf8_table(table, glyphs.count, choice);
    }
    const std::optional<std::size_t> stand_in = choice.glyph_of(replacement_slot)
                                                    ? choice.glyph_of(replacement_slot)
                                                    : choice.glyph_of(question_mark_slot);
    MappedFont mapped;
    for (std::size_t b = 0; b < character_count; ++b) {
        std::optional<std::size_t> glyph = choice.glyph_of(b);
        if (!glyph) {
            ++mapped.missing_characters;
            glyph = stand_in;
        }
        if (glyph) copy_glyph(glyphs, *glyph, mapped.font.glyphs[b]);
    }
    return mapped;
}

}  // namespace fonts
