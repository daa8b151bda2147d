/*
 * Filters an RGBA mask by region size in two passes over a separate label array. The first pass
 * gives each bright interior pixel a provisional label and records in CRegionLabels which labels
 * touch; the second replaces labels by their roots and counts pixels per root. Only then is it
 * known which regions to write. The destination is cleared before the source is read, so the two
 * must not share pixels.
 */
#include "engine/render/image/EkKeepSmallComponents.h"

#include "engine/render/image/EkImageRows.h"
#include "engine/render/image/EkPixelFormat.h"

#include <cstring>
#include <vector>

namespace {

// Union-find over region labels; label 0 is the background, and a merge
// keeps the smaller root so each region ends up named by its first label.
class CRegionLabels {
public:
    CRegionLabels() : m_parent{0} {}

    // The new label is its own root. As the constructor stores label 0, the first call returns 1.
    uint32_t add()
    {
        m_parent.push_back(uint32_t(m_parent.size()));
        return m_parent.back();
    }
    uint32_t root(uint32_t label)
    {
        // Each step also points the label at its grandparent, which shortens later walks. Parents
        // are never larger than their labels, so the walk ends.
        while (m_parent[label] != label) {
            m_parent[label] = m_parent[m_parent[label]];
            label = m_parent[label];
        }
        return label;
    }
    uint32_t merge(uint32_t a, uint32_t b)
    {
        a = root(a);
        b = root(b);
        if (a < b)
            return m_parent[b] = a;
        return m_parent[a] = b;
    }
    size_t size() const { return m_parent.size(); }

private:
    std::vector<uint32_t> m_parent;
};

} // namespace

void EkcKeepSmallComponents(const SEkImagePlanes* source, const SEkImagePlanes* destination,
                            int32_t format, uint32_t width, uint32_t height, float low, float high,
                            uint32_t minimumSize, uint32_t maximumSize)
{
    if (format != EK_PIXFMT_RGBA || !source || !destination)
        return;
    // Done before the size check, so an image too small to have an interior still comes out all
    // zero.
    for (uint32_t y = 0; y < height; ++y)
        std::memset(EkcImageRow(destination, 0, y), 0, 4 * size_t(width));
    if (width < 3 || height < 3)
        return;

    // Which first bytes count as bright, compared as floats once per value.
    bool bright[256];
    for (int value = 0; value < 256; ++value)
        bright[value] = !(float(value) < low || float(value) > high);

    // Labels of the interior; the border keeps label 0 so it never joins.
    std::vector<uint32_t> labels(size_t(width) * height, 0);
    CRegionLabels regions;
    for (uint32_t y = 1; y + 1 < height; ++y) {
        const uint8_t* in = EkcImageRow(source, 0, y);
        uint32_t* row = labels.data() + size_t(y) * width;
        const uint32_t* above = row - width;
        for (uint32_t x = 1; x + 1 < width; ++x) {
            if (!bright[in[4 * size_t(x)]])
                continue;
            // Two arms labelled 1 and 2 that meet in the row below are merged at the meeting
            // pixel, which gets 1; the pixels already labelled 2 are corrected in the next pass.
            uint32_t label = 0;
            for (const uint32_t neighbour : {row[x - 1], above[x], above[x - 1]})
                if (neighbour)
                    label = label ? regions.merge(label, neighbour) : neighbour;
            row[x] = label ? label : regions.add();
        }
    }

    std::vector<uint32_t> counts(regions.size(), 0);
    // The reference rewrites each label to its root while counting, so the output loop needs no
    // further lookup.
    for (uint32_t& label : labels)
        if (label)
            ++counts[label = regions.root(label)];
    // Label 0 (background) is never kept.
    std::vector<uint32_t> kept(regions.size(), 0);
    // With a minimum of 0, merged-away labels pass with a count of 0, but no pixel refers to them
    // any more.
    for (size_t label = 1; label < kept.size(); ++label)
        kept[label] = counts[label] >= minimumSize && counts[label] <= maximumSize ? ~0u : 0u;
    for (uint32_t y = 1; y + 1 < height; ++y) {
        uint8_t* out = EkcImageRow(destination, 0, y);
        const uint32_t* row = labels.data() + size_t(y) * width;
        for (uint32_t x = 1; x + 1 < width; ++x)
            std::memcpy(out + 4 * size_t(x), &kept[row[x]], 4);
    }
}
