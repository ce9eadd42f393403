// Frame-loss concealment: a history of seven frames in which the frame to
// synthesise (entry 3) is repaired from its neighbours when it was lost.
#include <cstring>
#include <initializer_list>

#include "sounddecoder/CSDDecoderState.h"

namespace csd {
namespace {

// repairFor fills this in and repairEntry carries it out. Side information and lines are chosen
// separately, so entry 3 can take its grouping and mask from one entry and its lines from a mix of
// two.
struct Repair {
    int copyFrom;  // entry whose side information entry 3 takes
    int type;      // block type to set, -1 to keep the copied one
    int near, far; // spectra: near alone (far < 0), (near + far) / 2, or (2 near + far) / 3
    bool weighted;
};

bool in(int key, std::initializer_list<int> values) {
    for (int v : values)
        if (v == key)
            return true;
    return false;
}

// Both ends are included: 36 to 39 means older type 2 with newer types 4 to 7.
bool between(int key, int lo, int hi) {
    return key >= lo && key <= hi;
}

Repair alone(int from, int type = -1) {
    return {from, type, from, -1, false};
}

Repair average(int from, int type, int a, int b) {
    return {from, type, a, b, false};
}

// The double weight is linear interpolation across two lost frames: 3.0 in the nearer entry and
// 6.0 in the other give (2 x 3.0 + 6.0) / 3 = 4.0.
Repair weighted(int from, int type, int nearer, int other) {
    return {from, type, nearer, other, true};
}

// Older type 4 to 7 followed by newer type 0 or 1, for example 80 = 5 x 16 + 0.
const std::initializer_list<int> kStopKeys = {64, 65, 80, 81, 96, 97, 112, 113};

// A decision table: one line per case of the two block types.
// clang-format off
bool repairFor(int lost, const HistoryEntry* h, Repair& repair)
{
    // The older frame goes first. Parsed types have 3 bits, so pairs cannot collide: older 2 and
    // newer 1 give 33.
    auto key = [&](int a, int b) { return h[a].blockType * 16 + h[b].blockType; };
    // Bit k of lost stands for entry k, and higher entries are older. These masks have bit 3 set
    // and bits 2 and 4 clear, so both direct neighbours are present; 40 = 32 + 8 adds the loss of
    // entry 5. The branches read only entries that their masks show as present.
    if (in(lost, {8, 9, 10, 11, 40, 41, 42, 43, 72, 73, 74, 75, 104, 105, 106, 107})) {
        const int k = key(4, 2);
        if (in(k, {0, 1, 68, 85, 102, 119})) repair = average(4, -1, 4, 2);
        else if (in(k, {3, 35, 4, 5, 6, 36, 37, 38})) repair = alone(4, 1);
        else if (in(k, {18, 20, 21, 22, 23})) repair = alone(4, 7);
        else if (in(k, {32, 33})) repair = average(4, 0, 4, 2);
        else if (in(k, {48, 64, 65, 80, 81, 96, 97, 112, 113})) repair = alone(2, 2);
        else if (in(k, {66, 82, 98, 114})) repair = alone(2, 7);
        else repair = alone(4);
    } else if (in(lost, {12, 13, 44, 45, 76, 77, 108, 109})) {
        // Entry 2 is lost too. Entry 1 is two steps from entry 3 and entry 4 only one, so mixes
        // favour entry 4.
        const int k = key(4, 1);
        if (in(k, {0, 1, 32, 33})) repair = weighted(4, 0, 4, 1);
        else if (in(k, {2, 7, 34})) repair = weighted(4, 1, 4, 1);
        else if (in(k, {4, 5, 6, 35})) repair = alone(4, 0);
        else if (in(k, {16, 17, 18})) repair = weighted(4, 7, 4, 1);
        else if (between(k, 20, 23)) repair = alone(4, 7);
        else if (between(k, 36, 39)) repair = alone(4, 1);
        else repair = alone(4);
    } else if (in(lost, {14, 78})) {
        // Entries 1 to 3 are lost (14 = 2 + 4 + 8). Entry 0 only helps to choose the type; the
        // lines come from entry 4.
        const int k = key(4, 0);
        if (in(k, {0, 1, 2, 4, 5, 6, 7}) || between(k, 32, 39)) repair = alone(4, 0);
        else if (in(k, {16, 17, 18, 20, 21, 22, 23})) repair = alone(4, 7);
        else if (in(k, kStopKeys)) repair = alone(4, 2);
        else repair = alone(4);
    } else if (in(lost, {24, 25, 26, 27, 88, 89, 90, 91})) {
        // Entries 3 and 4 are lost, so entry 2 is now the nearer one, though mixes still take
        // their side information from entry 5.
        const int k = key(5, 2);
        if (in(k, {0, 1, 32, 33})) repair = weighted(5, 0, 2, 5);
        else if (in(k, {2, 7, 18, 34})) repair = weighted(5, 7, 2, 5);
        else if (between(k, 3, 6)) repair = alone(5, 1);
        else if (in(k, {16, 17})) repair = weighted(5, 2, 2, 5);
        else if (k == 35) repair = alone(2, 1);
        else if (in(k, kStopKeys)) repair = alone(2, 2);
        else repair = alone(2);
    } else if (lost == 28) {
        // Entries 2 to 4 are lost; 5 and 1 are equally far from 3, so mixes are plain averages.
        const int k = key(5, 1);
        if (in(k, {0, 1, 32, 33})) repair = average(5, 0, 5, 1);
        else if (between(k, 2, 7) || between(k, 34, 39)) repair = alone(5, 1);
        else if (in(k, {16, 17})) repair = alone(1, 2);
        else if (k == 18) repair = average(5, 7, 5, 1);
        else if (between(k, 20, 23)) repair = alone(5, 7);
        else if (in(k, kStopKeys)) repair = alone(1, 0);
        else repair = alone(5);
    } else if (in(lost, {56, 57})) {
        // Entries 3 to 5 are lost. Only key 50, older type 3 with newer type 2, uses the lines of
        // entry 6.
        const int k = key(6, 2);
        if (k == 50) repair = alone(6);
        else if (in(k, {0, 1, 16, 17, 32, 33}) || in(k, kStopKeys)) repair = alone(2, 0);
        else if (in(k, {2, 18, 34, 66, 82, 98, 114})) repair = alone(2, 7);
        else if (k == 3) repair = alone(2, 3);
        else repair = alone(2);
    } else {
        // No pattern fits, for example 120, where entries 3 to 6 are all lost; the caller then
        // uses silence.
        return false;
    }
    return true;
}
// clang-format on

void copySide(HistoryEntry& to, const HistoryEntry& from) {
    // The spectra pointers must not be copied, or two entries would own one buffer. The lost flag
    // also stays.
    to.channels = from.channels;
    to.blockType = from.blockType;
    std::memcpy(to.groups, from.groups, sizeof to.groups);
    to.maskPresent = from.maskPresent;
    std::memcpy(to.mask, from.mask, sizeof to.mask);
}

// The lost flag is not cleared, so a rebuilt frame still counts as lost once it moves to entries 4
// to 6, and later repairs do not take their lines from it.
void repairEntry(HistoryEntry* h) {
    HistoryEntry& e = h[3];
    int lost = 0;
    for (int k = 0; k < kHistoryEntries - 1; ++k)
        if (h[k].lost)
            lost |= 1 << k;
    Repair repair;
    if (!repairFor(lost, h, repair)) {
        e.channels = h[4].channels;
        e.blockType = BLOCK_LONG;
        e.maskPresent = 0;
        std::memset(e.groups, 0, sizeof e.groups);
        e.groups[0] = 1;
        for (float* spectrum : e.spectra)
            std::memset(spectrum, 0, kFrameLines * sizeof(float));
        return;
    }
    // This comes first because it sets the channel count for the loop below and the type that
    // repair.type may override.
    copySide(e, h[repair.copyFrom]);
    if (repair.type >= 0)
        e.blockType = repair.type;
    for (int ch = 0; ch < e.channels; ++ch) {
        const float* a = h[repair.near].spectra[ch];
        const float* b = repair.far >= 0 ? h[repair.far].spectra[ch] : nullptr;
        for (int i = 0; i < kFrameLines; ++i)
            e.spectra[ch][i] = !b                ? a[i]
                               : repair.weighted ? (2.0f * a[i] + b[i]) / 3.0f
                                                 : (a[i] + b[i]) * 0.5f;
    }
}

} // namespace

// Must run between parsing and synthesis: it stores the parsed frame and makes entry 3 the current
// one. Output therefore trails input by 3 - delay frames, three for delay 0 and one for delay 2.
void concealStep(CSDState& s, bool inputPresent) {
    const int delay = int((s.options->options >> CSD_OPT_DELAY_SHIFT) & 3);
    if (delay == 3)
        return;
    HistoryEntry* h = s.history;
    // Entries move with their pointers. Putting the old entry 6 at 0 makes this a rotation, so
    // each spectrum buffer keeps exactly one owner.
    const HistoryEntry oldest = h[6];
    for (int k = 6; k >= 1; --k)
        h[k] = h[k - 1];
    h[0] = oldest;

    HistoryEntry& in = h[delay];
    const int channels = s.oneChannel ? 1 : 2;
    in.lost = inputPresent ? 0 : 1;
    if (inputPresent) {
        in.channels = channels;
        in.blockType = s.blockType;
        // A zero marks the end of a list with fewer than eight boundaries.
        std::memset(in.groups, 0, sizeof in.groups);
        for (int g = 0; g < s.groupCount; ++g)
            in.groups[g] = s.groups[g];
        in.maskPresent = s.maskPresent;
        for (int b = 0; b < 112; ++b)
            in.mask[b] = s.mask[b];
        for (int ch = 0; ch < channels; ++ch)
            std::memcpy(in.spectra[ch], s.channel[ch].spectrum, kFrameLines * sizeof(float));
    }

    HistoryEntry& e = h[3];
    if (e.lost)
        repairEntry(h);
    s.blockType = e.blockType;
    s.layout = &s.tables->layouts[s.wide][layoutOfBlockType(e.blockType)];
    s.maskPresent = e.maskPresent;
    for (int b = 0; b < 112; ++b)
        s.mask[b] = uint8_t(e.mask[b]);
    s.groupCount = 0;
    if (e.blockType == BLOCK_SHORT) {
        for (int g = 0; g < 8 && e.groups[g] > 0; ++g) {
            s.groups[s.groupCount++] = uint8_t(e.groups[g]);
            if (e.groups[g] >= 8)
                break;
        }
    }
    // The last boundary must equal the window count. A repair may copy the groups of one type and
    // set another: a short block with groups {1, 0, ...} falls back to one group ending at 8,
    // while {3, 8, 0, ...} is kept as two.
    if (s.groupCount == 0 || s.groups[s.groupCount - 1] != (e.blockType == BLOCK_SHORT ? 8 : 1)) {
        s.groupCount = 0;
        s.groups[s.groupCount++] = uint8_t(e.blockType == BLOCK_SHORT ? 8 : 1);
    }
    for (int ch = 0; ch < e.channels && ch < 2; ++ch)
        std::memcpy(s.channel[ch].spectrum, e.spectra[ch], kFrameLines * sizeof(float));
}

} // namespace csd
