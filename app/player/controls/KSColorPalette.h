#pragma once

#include <array>

// The 65 fixed colours the colour button's pop-up and the clip background
// page offer, row by row, ten per row; the grey #989898 is there twice.
constexpr std::array<const char*, 65> kKSColorPalette = {
    "#FFFFFF", "#CDCDCD", "#989898", "#989898", "#010101", "#F2CED2", "#EA9087", "#E46459",
    "#D33A47", "#882635", "#F5D9C4", "#EEB491", "#EB9258", "#E0733A", "#9C413C", "#FAF8C7",
    "#FCFDA0", "#F0D882", "#EFBA50", "#9F7543", "#EEC8DF", "#E29BBB", "#D66A94", "#BE3D78",
    "#832E4D", "#E7E3FB", "#C5C5FB", "#837FD4", "#6052C5", "#423A69", "#C0DAF1", "#9ABEF0",
    "#649DEE", "#4B85CE", "#394E7B", "#CCF4FE", "#90C2CD", "#6FBDC2", "#147E9E", "#465773",
    "#CDF5FC", "#92DEEB", "#6EC3D7", "#58A0B4", "#3A5D73", "#D9EFEA", "#AFD0C5", "#60AF99",
    "#4C8F7D", "#306048", "#E8E8CC", "#C5CB69", "#8E9B41", "#5A7838", "#46593C", "#D7D2CF",
    "#C67E74", "#9A535B", "#E6C09B", "#CC997A", "#E3D4A9", "#E4C573", "#C0AC6F", "#BFBE86",
    "#8E9778"};
