#pragma once
// Alignment of an animation's frames: every frame's reference point (a weighted core of the
// figure, or a point of the box of its visible pixels) moved onto a common position, in place,
// as far as the cells allow (best fit), or with every cell of the sheet enlarged.
#include <Kestrova/Base.h>
#include <SDL3/SDL_surface.h>

#include <utility>

#include "tabs/sprite_sheet.h"

struct SpriteAlignmentMode {
    int kind;
    const char* name;
    bool core;
    bool alignX;
    bool alignY;
};

// The nine modes in the order of the tab's mode box (entries 1 to 9).
inline constexpr SpriteAlignmentMode SPRITE_ALIGNMENT_MODES[] = {
    {1, "Body: ground", true, true, true},    {0, "Body: X", true, true, false},
    {8, "Body: Y", true, false, true},        {2, "Body: XY", true, true, true},
    {7, "Bounds: center", false, true, true}, {4, "Bounds: bottom", false, true, true},
    {3, "Bounds: top", false, true, true},    {5, "Bounds: left", false, true, true},
    {6, "Bounds: right", false, true, true},
};

// One cell, in cell coordinates; width 0 for an empty cell.
struct CellAnalysis {
    int x = 0, y = 0, width = 0, height = 0;
    int refX = 0, refY = 0, groundY = 0;
    int dx = 0, dy = 0;
};

struct AlignmentPlan {
    SDL_Surface* sheet = nullptr;
    int cellWidth = 0, cellHeight = 0;
    int row = 0, first = 0;
    // The shifted union of the visible frames; width 0 with fewer than two of them.
    int unionX = 0, unionY = 0, unionWidth = 0, unionHeight = 0;
    int newCellWidth = 0, newCellHeight = 0;
    bool needsEnlarge = false;
    bool enlargeFits = true;
    Kestrova::vector<std::pair<int, int>> rowOffsets;
    Kestrova::vector<CellAnalysis> frames;
    // Every cell of the sheet, row by row, once an enlargement is planned.
    Kestrova::vector<CellAnalysis> cells;
};

enum eAlignmentApply : int { ALIGN_IN_PLACE = 0, ALIGN_RESIZE = 1, ALIGN_BEST_FIT = 2 };

// The box of the visible pixels of `cell` of the reader's sheet and, with the core, the
// weighted core and the ground row. False when a pixel cannot be read.
bool analyzeCell(const SheetPixelReader& reader, const SDL_Rect& cell, CellAnalysis& analysis, bool withCore);
// Analyses frames first..last of sheet row `row` and chooses each frame's shift onto the lower
// median of the references. False with `message` when the frames do not fit the grid or the
// pixels cannot be read.
bool analyzeAnimationFrames(SDL_Surface* sheet, int cellWidth, int cellHeight, int row, int first, int last,
                            const SpriteAlignmentMode& mode, AlignmentPlan& plan, Kestrova::string& message);
// The larger cells that hold every row's shifted artwork with 2-pixel margins, and each row's
// offset in them.
bool planEnlargement(AlignmentPlan& plan, Kestrova::string& message);
// Builds the aligned sheet (*result, owned by the caller; null when nothing moves). `moved`
// counts the frames that move; `limited` lists (" 3 5") the frames the cells held back.
// False with `message` when the artwork does not fit and `how` may not enlarge.
bool applyAlignmentPlan(AlignmentPlan& plan, eAlignmentApply how, SDL_Surface** result, int& moved,
                        Kestrova::string& limited, Kestrova::string& message);
// The sheet's size once enlarged to the plan's cells (columns and rows right of and below the
// last full cell kept).
long long enlargedSheetWidth(const AlignmentPlan& plan);
long long enlargedSheetHeight(const AlignmentPlan& plan);
