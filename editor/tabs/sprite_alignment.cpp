// Aligning an animation's frames on a common reference point.
#include "tabs/sprite_alignment.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace {

// Starting distance of a solid pixel, far above any real distance in a cell, so the first pass
// always lowers it.
constexpr float SOLID = 1e9f;
constexpr float DIAGONAL = 1.4142135f;
// Free pixels kept on each side of a row's artwork when cells are enlarged; in-place alignment
// does not use it.
constexpr int MARGIN = 2;

// The lower limit wins if the limits cross, as the maximum is applied last.
int clampInto(int value, int low, int high) { return std::max(low, std::min(value, high)); }

// " 3": a blank and the 1-based frame number, as the boxes list frames.
void appendFrameNumber(Kestrova::string& text, int frame) {
    text += ' ';
    text += std::to_string(frame + 1).c_str();
}

// The lower median: the middle value, or the lower of the two middle ones.
int lowerMedian(Kestrova::vector<int> values) {
    // Sorts its own copy, so the caller's order stays. The list must not be empty, or the index
    // below wraps around. For 3, 5, 9, 10 the index is 1 and the result 5, always a value that
    // really occurs.
    std::sort(values.begin(), values.end());
    return values[(values.size() - 1) / 2];
}

// The weighted core: solid pixels (at least half the strongest alpha) weighted by the square of
// their chamfer distance to the nearest pixel that is not solid, so thin parts weigh little.
void weightedCore(const Kestrova::vector<uint8_t>& alphas, int cellWidth, uint8_t maxAlpha, CellAnalysis& a) {
    // Never below 1, so a figure whose strongest alpha is 1 does not count transparent pixels as
    // solid.
    const int threshold = std::max(maxAlpha / 2, 1);
    // One row or column of zeros on each side stands for "not solid" around the box. It gives edge
    // pixels a distance of 1 and lets the passes read all neighbours without bounds checks.
    const int gridWidth = a.width + 2, gridHeight = a.height + 2;
    Kestrova::vector<float> grid(static_cast<size_t>(gridWidth) * gridHeight, 0.0f);
    Kestrova::vector<int> solidInRow(static_cast<size_t>(a.height), 0);
    auto at = [&grid, gridWidth](int column, int row) -> float& {
        return grid[static_cast<size_t>(row) * gridWidth + column];
    };
    for (int row = 0; row < a.height; ++row)
        for (int column = 0; column < a.width; ++column)
            if (alphas[static_cast<size_t>(a.y + row) * cellWidth + a.x + column] >= threshold) {
                at(column + 1, row + 1) = SOLID;
                ++solidInRow[static_cast<size_t>(row)];
            }
    // The first pass runs down and right and looks only at neighbours it has already visited, so
    // it measures the distance to the top and left edges.
    for (int row = 1; row <= a.height; ++row)
        for (int column = 1; column <= a.width; ++column) {
            float& d = at(column, row);
            if (d <= 0) continue;
            d = std::min({d, at(column - 1, row) + 1, at(column, row - 1) + 1, at(column - 1, row - 1) + DIAGONAL,
                          at(column + 1, row - 1) + DIAGONAL});
        }
    // The second pass runs the opposite way and adds the bottom and right edges. Both are needed:
    // in a solid 3 x 3 block the centre ends at 2 and the other pixels at 1, which gives weights
    // of 4 and 1.
    for (int row = a.height; row >= 1; --row)
        for (int column = a.width; column >= 1; --column) {
            float& d = at(column, row);
            if (d <= 0) continue;
            d = std::min({d, at(column + 1, row) + 1, at(column, row + 1) + 1, at(column - 1, row + 1) + DIAGONAL,
                          at(column + 1, row + 1) + DIAGONAL});
        }
    double sum = 0, sumX = 0, sumY = 0;
    for (int row = 0; row < a.height; ++row)
        for (int column = 0; column < a.width; ++column) {
            const double weight = static_cast<double>(at(column + 1, row + 1)) * at(column + 1, row + 1);
            sum += weight;
            sumX += column * weight;
            sumY += row * weight;
        }
    // The averages are relative to the box, so its corner is added back; adding 0.5 before the
    // floor rounds to the nearest pixel.
    a.refX = a.x + (sum > 0 ? static_cast<int>(std::floor(sumX / sum + 0.5)) : a.width / 2);
    a.refY = a.y + (sum > 0 ? static_cast<int>(std::floor(sumY / sum + 0.5)) : a.height / 2);
    const int most = *std::max_element(solidInRow.begin(), solidInRow.end());
    // A row counts as ground with a tenth of the fullest row's solid pixels, rounded up, and at
    // least 2, but never more than the fullest row has. With 45 pixels in the fullest row, 5 are
    // needed; with 1, a single pixel is enough.
    const int needed = std::min(std::max((most + 9) / 10, 2), most);
    a.groundY = a.y + a.height - 1;
    // Searches from the bottom up, so sparse rows under the feet are passed over. The fullest row
    // always qualifies, so a row is found.
    for (int row = a.height - 1; row >= 0; --row)
        if (solidInRow[static_cast<size_t>(row)] >= needed) {
            a.groundY = a.y + row;
            break;
        }
}

// Artwork may touch the cell's edge: x + dx + width equal to cellWidth still fits.
bool outsideCell(const CellAnalysis& a, int cellWidth, int cellHeight) {
    return a.x + a.dx < 0 || a.x + a.dx + a.width > cellWidth || a.y + a.dy < 0 || a.y + a.dy + a.height > cellHeight;
}

void describeOversizedArtwork(const AlignmentPlan& plan, Kestrova::string& message) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "Aligned artwork needs at least %d x %d pixel cells (current: %d x %d).\nNo pixels were "
                  "changed.\nFrames outside the current cells:",
                  plan.unionWidth, plan.unionHeight, plan.cellWidth, plan.cellHeight);
    message = text;
    // Judges the frames by the shifts of the analysis, before any common shift of the whole
    // animation.
    for (size_t i = 0; i < plan.frames.size(); ++i) {
        const CellAnalysis& frame = plan.frames[i];
        if (frame.width > 0 && outsideCell(frame, plan.cellWidth, plan.cellHeight))
            appendFrameNumber(message, plan.first + static_cast<int>(i));
    }
}

// Takes the frames separately from the plan because the caller has limited their shifts to the
// cell. Every copied box must stay inside its own cell, or it would overwrite a neighbour.
bool alignCellsInPlace(const AlignmentPlan& plan, const Kestrova::vector<CellAnalysis>& frames, SDL_Surface** result,
                       Kestrova::string& message) {
    uint32_t fill = 0;
    const SheetPixelReader reader(plan.sheet);
    if (!reader.transparentFillValue(fill)) {
        message = "The image has no transparent background. Enable a color key or use transparency. No pixels were "
                  "changed.";
        return false;
    }
    // Works on a duplicate, so the source keeps its pixels and the other rows and unmoved frames
    // come over as they are.
    SDL_Surface* aligned = SDL_DuplicateSurface(plan.sheet);
    if (!aligned) {
        message = "Could not allocate the alignment image.";
        return false;
    }
    const int top = plan.cellHeight * plan.row;
    for (size_t i = 0; i < frames.size(); ++i) {
        const CellAnalysis& frame = frames[i];
        // Cells that do not move are neither cleared nor copied again. Empty frames have no shift
        // and are skipped here too.
        if (frame.dx == 0 && frame.dy == 0) continue;
        const SDL_Rect cell{plan.cellWidth * (plan.first + static_cast<int>(i)), top, plan.cellWidth, plan.cellHeight};
        if (!SDL_FillSurfaceRect(aligned, &cell, fill)) {
            SDL_DestroySurface(aligned);
            message = "Could not clear the destination cells.";
            return false;
        }
    }
    for (size_t i = 0; i < frames.size(); ++i) {
        const CellAnalysis& frame = frames[i];
        if (frame.width == 0 || (frame.dx == 0 && frame.dy == 0)) continue;
        const int left = plan.cellWidth * (plan.first + static_cast<int>(i));
        const SDL_Rect box{left + frame.x, top + frame.y, frame.width, frame.height};
        // Reads from the original sheet, since the cell in the duplicate has just been cleared.
        blitSheetRect(plan.sheet, aligned, box, left + frame.x + frame.dx, top + frame.y + frame.dy);
    }
    *result = aligned;
    return true;
}

// Needs a plan that has been through planEnlargement, which fills the cells, the row offsets and
// the new cell size read here. Blank cells stay as createBlankSheet made them.
bool buildEnlargedSheet(const AlignmentPlan& plan, SDL_Surface** result, Kestrova::string& message) {
    const int columns = plan.sheet->w / plan.cellWidth, restWidth = plan.sheet->w % plan.cellWidth;
    const int rows = plan.sheet->h / plan.cellHeight, restHeight = plan.sheet->h % plan.cellHeight;
    const long long width = enlargedSheetWidth(plan), height = enlargedSheetHeight(plan);
    // The size is computed in long long so that it can be compared before it is narrowed to int.
    if (width > INT_MAX || height > INT_MAX) {
        message = "The enlarged image dimensions are too large.";
        return false;
    }
    const SheetPixelReader reader(plan.sheet);
    SDL_Surface* enlarged = createBlankSheet(reader, static_cast<int>(width), static_cast<int>(height), message);
    if (!enlarged) {
        if (message.empty()) message = "Could not prepare the enlarged image.";
        return false;
    }
    const int newWidth = plan.newCellWidth, newHeight = plan.newCellHeight;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const CellAnalysis& cell = plan.cells[static_cast<size_t>(row) * columns + column];
            if (cell.width == 0) continue;
            // The whole row moves by one offset, on top of each frame's own shift, so aligned
            // frames stay aligned.
            const std::pair<int, int>& offset = plan.rowOffsets[static_cast<size_t>(row)];
            const SDL_Rect box{plan.cellWidth * column + cell.x, plan.cellHeight * row + cell.y, cell.width,
                               cell.height};
            blitSheetRect(plan.sheet, enlarged, box, newWidth * column + offset.first + cell.dx + cell.x,
                          newHeight * row + offset.second + cell.dy + cell.y);
        }
    // The strip right of the last full column is cut into one piece per row, each placed at the
    // top of its enlarged row. The extra band at index rows is the bottom right corner: a sheet
    // 100 high with 32-pixel cells has three bands of 32 and one of 4.
    if (restWidth > 0)
        for (int band = 0; band <= rows; ++band) {
            const int bandHeight = band == rows ? restHeight : plan.cellHeight;
            if (bandHeight == 0) continue;
            const SDL_Rect strip{plan.sheet->w - restWidth, plan.cellHeight * band, restWidth, bandHeight};
            blitSheetRect(plan.sheet, enlarged, strip, columns * newWidth, newHeight * band);
        }
    // The strip below the last full row is cut per column in the same way, so each piece stays
    // under its column.
    if (restHeight > 0)
        for (int column = 0; column < columns; ++column) {
            const SDL_Rect strip{plan.cellWidth * column, plan.sheet->h - restHeight, plan.cellWidth, restHeight};
            blitSheetRect(plan.sheet, enlarged, strip, newWidth * column, rows * newHeight);
        }
    *result = enlarged;
    return true;
}

}  // namespace

// Scans the cell once for the box and, when asked, keeps the alphas for the core. The cell must
// lie inside the sheet. An empty cell is a success with width 0, which the rest of the code tests
// before using a box.
bool analyzeCell(const SheetPixelReader& reader, const SDL_Rect& cell, CellAnalysis& analysis, bool withCore) {
    analysis = CellAnalysis{};
    int minX = cell.w, minY = cell.h, maxX = -1, maxY = -1;
    uint8_t maxAlpha = 0;
    Kestrova::vector<uint8_t> alphas;
    if (withCore) alphas.assign(static_cast<size_t>(cell.w) * cell.h, 0);
    for (int y = 0; y < cell.h; ++y)
        for (int x = 0; x < cell.w; ++x) {
            uint8_t alpha = 0;
            if (!reader.readAlpha(cell.x + x, cell.y + y, alpha)) return false;
            if (alpha == 0) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
            maxAlpha = std::max(maxAlpha, alpha);
            if (withCore) alphas[static_cast<size_t>(y) * cell.w + x] = alpha;
        }
    if (maxX < 0) return true;
    analysis.x = minX;
    analysis.y = minY;
    analysis.width = maxX - minX + 1;
    analysis.height = maxY - minY + 1;
    // Comes last because the core is computed inside the box and reads its position and size.
    if (withCore) weightedCore(alphas, cell.w, maxAlpha, analysis);
    return true;
}

// First pass: finds each frame's box and reference point. Second pass: turns the references into
// shifts and joins the shifted boxes into one union. No pixels change here; applyAlignmentPlan
// does that later. The plan keeps the sheet pointer, so the sheet must outlive it.
bool analyzeAnimationFrames(SDL_Surface* sheet, int cellWidth, int cellHeight, int row, int first, int last,
                            const SpriteAlignmentMode& mode, AlignmentPlan& plan, Kestrova::string& message) {
    plan = AlignmentPlan{};
    message.clear();
    plan.sheet = sheet;
    plan.cellWidth = plan.newCellWidth = cellWidth;
    plan.cellHeight = plan.newCellHeight = cellHeight;
    plan.row = row;
    plan.first = first;
    // The size checks come before the divisions they protect. The divisions round down, so only
    // complete cells can be selected.
    if (!sheet || cellWidth <= 0 || cellHeight <= 0 || row < 0 || first < 0 || last < first ||
        row >= sheet->h / cellHeight || last >= sheet->w / cellWidth) {
        message = "The selected animation does not fit the image grid.";
        return false;
    }
    const SheetPixelReader reader(sheet);
    if (reader.bytesPerPixel() == 0 || !SDL_GetPixelFormatDetails(sheet->format)) {
        message = "This image pixel format cannot be aligned.";
        return false;
    }
    Kestrova::vector<int> refsX, refsY;
    for (int frame = first; frame <= last; ++frame) {
        CellAnalysis a;
        const SDL_Rect cell{cellWidth * frame, cellHeight * row, cellWidth, cellHeight};
        if (!analyzeCell(reader, cell, a, mode.core)) {
            message = "Could not read the image pixels.";
            return false;
        }
        if (a.width > 0) {
            // Replaces the core's height with the ground row but keeps its horizontal position.
            if (mode.kind == 1) a.refY = a.groundY;
            // These kinds use the box instead of the core: both coordinates start at the centre,
            // then one may move to an edge. For x = 4 and width 9 the centre is 8 and the right
            // edge 12. Kinds 0, 2 and 8 keep the core.
            if (mode.kind >= 3 && mode.kind <= 7) {
                a.refX = a.x + a.width / 2;
                a.refY = a.y + a.height / 2;
                if (mode.kind == 3) a.refY = a.y;
                if (mode.kind == 4) a.refY = a.y + a.height - 1;
                if (mode.kind == 5) a.refX = a.x;
                if (mode.kind == 6) a.refX = a.x + a.width - 1;
            }
            refsX.push_back(a.refX);
            refsY.push_back(a.refY);
        }
        // Empty frames are stored too, so that index i always means sheet column first + i.
        plan.frames.push_back(a);
    }
    // One visible frame has nothing to align with. The union keeps width 0, which
    // applyAlignmentPlan takes as nothing to do.
    if (refsX.size() < 2) return true;
    // A median keeps one outlier from pulling the others along: references 10, 11 and 30 give
    // target 11 and shifts of 1, 0 and -19.
    const int targetX = lowerMedian(refsX), targetY = lowerMedian(refsY);
    int minX = cellWidth, minY = cellHeight, right = 0, bottom = 0;
    for (CellAnalysis& a : plan.frames) {
        if (a.width == 0) continue;
        a.dx = mode.alignX ? targetX - a.refX : 0;
        a.dy = mode.alignY ? targetY - a.refY : 0;
        minX = std::min(minX, a.x + a.dx);
        minY = std::min(minY, a.y + a.dy);
        right = std::max(right, a.x + a.dx + a.width);
        bottom = std::max(bottom, a.y + a.dy + a.height);
    }
    plan.unionX = minX;
    plan.unionY = minY;
    plan.unionWidth = right - minX;
    plan.unionHeight = bottom - minY;
    // Compares sizes, not positions: a union 30 wide starting at -3 still fits a 32-pixel cell
    // once everything moves right by 3.
    plan.needsEnlarge = plan.unionWidth > cellWidth || plan.unionHeight > cellHeight;
    return true;
}

// Only complete cells grow: 100 pixels with 32-pixel cells enlarged to 40 give 3 * 40 + 4 = 124.
// The cast comes before the multiplication so that the product cannot overflow an int.
long long enlargedSheetWidth(const AlignmentPlan& plan) {
    return static_cast<long long>(plan.sheet->w / plan.cellWidth) * plan.newCellWidth + plan.sheet->w % plan.cellWidth;
}

long long enlargedSheetHeight(const AlignmentPlan& plan) {
    return static_cast<long long>(plan.sheet->h / plan.cellHeight) * plan.newCellHeight +
           plan.sheet->h % plan.cellHeight;
}

// Expects a plan that analyzeAnimationFrames has filled successfully. It covers the whole sheet,
// because all rows share one cell size.
bool planEnlargement(AlignmentPlan& plan, Kestrova::string& message) {
    plan.enlargeFits = true;
    const int columns = plan.sheet->w / plan.cellWidth, rows = plan.sheet->h / plan.cellHeight;
    const SheetPixelReader reader(plan.sheet);
    plan.cells.assign(static_cast<size_t>(rows) * columns, CellAnalysis{});
    const int last = plan.first + static_cast<int>(plan.frames.size()) - 1;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            CellAnalysis& cell = plan.cells[static_cast<size_t>(row) * columns + column];
            if (row == plan.row && column >= plan.first && column <= last) {
                // The animation's frames bring their shifts along; all other cells are measured
                // without the core and keep a shift of 0.
                cell = plan.frames[static_cast<size_t>(column - plan.first)];
                continue;
            }
            const SDL_Rect box{plan.cellWidth * column, plan.cellHeight * row, plan.cellWidth, plan.cellHeight};
            if (!analyzeCell(reader, box, cell, false)) {
                message = "Could not read the image pixels.";
                return false;
            }
        }
    Kestrova::vector<SDL_Rect> unions(static_cast<size_t>(rows), SDL_Rect{0, 0, 0, 0});
    int newWidth = plan.cellWidth, newHeight = plan.cellHeight;
    for (int row = 0; row < rows; ++row) {
        int minX = INT_MAX, minY = INT_MAX, right = INT_MIN, bottom = INT_MIN;
        for (int column = 0; column < columns; ++column) {
            const CellAnalysis& cell = plan.cells[static_cast<size_t>(row) * columns + column];
            if (cell.width == 0) continue;
            minX = std::min(minX, cell.x + cell.dx);
            minY = std::min(minY, cell.y + cell.dy);
            right = std::max(right, cell.x + cell.dx + cell.width);
            bottom = std::max(bottom, cell.y + cell.dy + cell.height);
        }
        // A row without visible pixels keeps its zero union: it asks for no space and gets no
        // offset.
        if (right == INT_MIN) continue;
        unions[static_cast<size_t>(row)] = SDL_Rect{minX, minY, right - minX, bottom - minY};
        // The size starts at the current one, so cells never shrink, and the widest row decides
        // for the sheet: a union 33 wide asks for 37.
        newWidth = std::max(newWidth, right - minX + 2 * MARGIN);
        newHeight = std::max(newHeight, bottom - minY + 2 * MARGIN);
    }
    plan.newCellWidth = newWidth;
    plan.newCellHeight = newHeight;
    // Must follow the two assignments above, because both size functions read the new cell size
    // from the plan.
    plan.enlargeFits = enlargedSheetWidth(plan) <= INT_MAX && enlargedSheetHeight(plan) <= INT_MAX;
    plan.rowOffsets.assign(static_cast<size_t>(rows), {0, 0});
    for (int row = 0; row < rows; ++row) {
        const SDL_Rect& u = unions[static_cast<size_t>(row)];
        if (u.w == 0) continue;
        // Takes the smallest move that leaves the margins free, or 0 if they already are. In a
        // 40-pixel cell a union at -3 with width 36 moves by 5, while one at 4 with width 20
        // stays. The new size includes both margins, so the limits cannot cross.
        plan.rowOffsets[static_cast<size_t>(row)] = {clampInto(0, MARGIN - u.x, newWidth - MARGIN - u.w - u.x),
                                                     clampInto(0, MARGIN - u.y, newHeight - MARGIN - u.h - u.y)};
    }
    return true;
}

// For ALIGN_RESIZE on a plan that needs larger cells, planEnlargement must have run first. In
// every other case each frame stays inside its present cell.
bool applyAlignmentPlan(AlignmentPlan& plan, eAlignmentApply how, SDL_Surface** result, int& moved,
                        Kestrova::string& limited, Kestrova::string& message) {
    *result = nullptr;
    moved = 0;
    limited.clear();
    message.clear();
    // ALIGN_BEST_FIT is never refused here; it goes on with as much of each shift as the cell
    // allows.
    if (plan.needsEnlarge && (how == ALIGN_IN_PLACE || (how == ALIGN_RESIZE && !plan.enlargeFits))) {
        describeOversizedArtwork(plan, message);
        return false;
    }
    if (plan.unionWidth == 0) return true;
    const bool enlarge = plan.needsEnlarge && how == ALIGN_RESIZE;
    // One shift for all frames that brings the union into the cell, no larger than needed: a union
    // at -3 with width 30 in a 32-pixel cell gives 3. If the union is wider than the cell no such
    // shift exists, and each frame is limited on its own below.
    const int gx = plan.unionWidth <= plan.cellWidth
                       ? clampInto(0, -plan.unionX, plan.cellWidth - plan.unionWidth - plan.unionX)
                       : 0;
    const int gy = plan.unionHeight <= plan.cellHeight
                       ? clampInto(0, -plan.unionY, plan.cellHeight - plan.unionHeight - plan.unionY)
                       : 0;
    // Limits a copy, so the plan keeps its shifts and can be applied again in another way.
    Kestrova::vector<CellAnalysis> frames = plan.frames;
    for (size_t i = 0; i < frames.size(); ++i) {
        CellAnalysis& frame = frames[i];
        if (frame.width == 0) continue;
        if (!enlarge) {
            const int wantedX = gx + frame.dx, wantedY = gy + frame.dy;
            const int highX = plan.cellWidth - frame.width - frame.x, highY = plan.cellHeight - frame.height - frame.y;
            // Holds the frame's box inside the cell. With cell width 32, x = 10 and width 20, a
            // wanted shift of 5 is cut to 2 and the frame is listed as limited. When the union
            // fits in both directions, nothing is cut.
            frame.dx = wantedX > highX ? highX : std::max(wantedX, -frame.x);
            frame.dy = wantedY > highY ? highY : std::max(wantedY, -frame.y);
            if (frame.dx != wantedX || frame.dy != wantedY)
                appendFrameNumber(limited, plan.first + static_cast<int>(i));
        }
        // When enlarging, this counts the shifts between frames only, not the row offset that
        // moves whole rows.
        if (frame.dx != 0 || frame.dy != 0) ++moved;
    }
    if (enlarge) return buildEnlargedSheet(plan, result, message);
    // When nothing moves, this succeeds with *result still null, so the caller has to test the
    // pointer as well as the return value.
    return moved > 0 ? alignCellsInPlace(plan, frames, result, message) : true;
}
