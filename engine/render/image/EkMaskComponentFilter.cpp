/*
 * Filters an RGBA mask by component weight, using the destination itself as the label store
 * instead of a separate array. Labelling writes a label into each accepted pixel, a pass over the
 * label table then resolves parents and sums weights, and the last loop overwrites each label with
 * 0xFF or 0. The passes depend on this order, and the source must not share pixels with the
 * destination.
 */
#include "engine/render/image/EkMaskComponentFilter.h"

#include "engine/render/image/EkImageRows.h"
#include "engine/render/image/EkPixelFormat.h"

#include <cstring>
#include <utility>
#include <vector>

namespace {

// A label whose parent is itself is a root. The weight is not a pixel count: it starts at 1 and
// grows by recorded merges and, at the end, by the weights of the labels below it.
struct SLabel {
    uint32_t parent;
    uint32_t weight;
};

// While labelling, each destination pixel holds its label.
class CLabelImage {
public:
    explicit CLabelImage(const SEkImagePlanes* layout) : m_layout(layout) {}
    uint32_t at(uint32_t x, uint32_t y) const
    {
        uint32_t label;
        // Copied bytewise, so the row needs no 4-byte alignment.
        std::memcpy(&label, EkcImageRow(m_layout, 0, y) + 4 * size_t(x), 4);
        return label;
    }
    void set(uint32_t x, uint32_t y, uint32_t label) const
    {
        std::memcpy(EkcImageRow(m_layout, 0, y) + 4 * size_t(x), &label, 4);
    }

private:
    const SEkImagePlanes* m_layout;
};

// Joins the collected neighbour labels into the smallest of them.
uint32_t join(std::vector<SLabel>& labels, uint32_t* collected, int count)
{
    // At most three labels: an insertion sort.
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && collected[j] < collected[j - 1]; --j)
            std::swap(collected[j], collected[j - 1]);
    const uint32_t smallest = collected[0];
    for (int i = 1; i < count; ++i) {
        const uint32_t other = collected[i];
        // Looks one parent up, not to the root. Links go from a larger label to a smaller one, so
        // parent chains cannot form a loop. For labels 2 and 3, both roots, 3 gets parent 2 and
        // the weight of 2 rises from 1 to 2.
        const uint32_t parent = labels[other].parent;
        if (smallest < parent) {
            labels[parent].parent = smallest;
            labels[other].parent = smallest;
            ++labels[smallest].weight;
        }
        else if (parent < smallest) {
            labels[smallest].parent = parent;
            ++labels[parent].weight;
        }
    }
    return smallest;
}

} // namespace

void EkFilterMaskComponents(const SEkImagePlanes* source, const SEkImagePlanes* destination,
                            int32_t format, uint32_t width, uint32_t height, float low, float high,
                            uint32_t minimumWeight, uint32_t maximumWeight)
{
    // Rows are addressed by the destination's own line size, which must hold
    // the labels of a whole row.
    if (format != EK_PIXFMT_RGBA || int64_t(destination->lineSizes[0]) < 4 * int64_t(width))
        return;
    // Also sets the border to label 0, which the neighbour lookups read at the edges.
    for (uint32_t y = 0; y < height; ++y)
        std::memset(EkcImageRow(destination, 0, y), 0, 4 * size_t(width));
    const CLabelImage image(destination);
    // Labels 0 and 1 are reserved, so real ones start at 2; the tests label > 1 and root >= 2 rely
    // on this.
    std::vector<SLabel> labels = {{0, 0}, {1, 0}};
    for (uint32_t y = 1; y + 1 < height; ++y) {
        const uint8_t* in = EkcImageRow(source, 0, y);
        for (uint32_t x = 1; x + 1 < width; ++x) {
            const float t = in[4 * size_t(x)];
            if (t < low || t > high)
                continue;
            uint32_t collected[3];
            int count = 0;
            for (uint32_t label : {image.at(x - 1, y), image.at(x, y - 1), image.at(x - 1, y - 1)})
                if (label > 1)
                    collected[count++] = label;
            if (count == 0) {
                const uint32_t label = uint32_t(labels.size());
                labels.push_back({label, 1});
                image.set(x, y, label);
            }
            else {
                image.set(x, y, join(labels, collected, count));
            }
        }
    }
    // Afterwards each label points straight at its root. Two arms labelled 2 and 3 and joined once
    // weigh 2 + 1 = 3 here, however many pixels they have.
    for (uint32_t i = 2; i < labels.size(); ++i) {
        uint32_t root = labels[i].parent;
        while (labels[root].parent != root)
            root = labels[root].parent;
        if (root != i) {
            labels[i].parent = root;
            labels[root].weight += labels[i].weight;
        }
    }
    for (uint32_t y = 0; y + 1 < height; ++y)
        for (uint32_t x = 0; x + 1 < width; ++x) {
            // Each label is read just before its own pixel is overwritten and not needed again, so
            // working in place is possible. The last row and column are skipped and keep their
            // zeros.
            const uint32_t root = labels[image.at(x, y)].parent;
            const uint32_t weight = labels[root].weight;
            const bool kept = root >= 2 && weight >= minimumWeight && weight <= maximumWeight;
            std::memset(EkcImageRow(destination, 0, y) + 4 * size_t(x), kept ? 0xFF : 0, 4);
        }
}
