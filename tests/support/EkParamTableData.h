#pragma once

// Parameter tables kept as plain text under tests/data: one row a line,
// cells split at '|' and trimmed, '#' lines and blank lines left out. The
// same file holds an application effect's declarations and the engine
// definitions they wrap, so both are checked against one transcription.

#include "engine/core/geometry/EkColor.h"
#include "engine/project/params/EkFxParamVal.h"
#include "tests/support/EkBuildPaths.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

using EkParamTableRow = std::vector<std::string>;

// The rows of a file under tests/data ("appfx_catalogue/declarations.txt").
inline std::vector<EkParamTableRow> EkReadParamTable(const std::string& fileName)
{
    std::ifstream file(std::string(EkBuildPath("EK_TEST_DATA_DIR")) + "/" + fileName);
    EXPECT_TRUE(file.is_open()) << fileName;
    std::vector<EkParamTableRow> rows;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        EkParamTableRow cells;
        for (size_t start = 0;;) {
            const size_t bar = line.find('|', start);
            std::string cell = line.substr(start, bar == std::string::npos ? bar : bar - start);
            cell.erase(0, cell.find_first_not_of(' '));
            cell.erase(cell.find_last_not_of(' ') + 1);
            cells.push_back(cell);
            if (bar == std::string::npos)
                break;
            start = bar + 1;
        }
        rows.push_back(cells);
    }
    return rows;
}

// The rows of one kind (first cell) whose second cell names the effect.
inline std::vector<EkParamTableRow> EkParamTableRowsOf(const std::vector<EkParamTableRow>& rows,
                                                       const std::string& kind,
                                                       const std::string& effect)
{
    std::vector<EkParamTableRow> found;
    for (const EkParamTableRow& row : rows)
        if (row.size() > 1 && row[0] == kind && row[1] == effect)
            found.push_back(row);
    return found;
}

// A number as the tables write it: no trailing zeros; single-precision
// components (colours, positions) are written to the digits they hold.
inline std::string EkParamTableNumber(double number, int digits = 12)
{
    std::ostringstream out;
    out << std::setprecision(digits) << number;
    return out.str();
}

inline const char* EkParamTableTypeWord(int32_t type)
{
    switch (type) {
    case EkFxParamArbitrary:
        return "data";
    case EkFxParamInt:
        return "int";
    case EkFxParamFloat:
        return "float";
    case EkFxParamBool:
        return "bool";
    case EkFxParamMenu:
        return "menu";
    case EkFxParamString:
        return "string";
    case EkFxParamColor:
        return "colour";
    case EkFxParamPosition2D:
        return "position";
    default:
        return "?";
    }
}

// A value as a table cell in its type's own terms; a menu value is its index.
inline std::string EkParamTableValue(const SEkFxParamVal& value)
{
    switch (value.type) {
    case EkFxParamInt:
    case EkFxParamMenu:
        return std::to_string(value.intValue());
    case EkFxParamFloat:
        return EkParamTableNumber(value.floatValue());
    case EkFxParamBool:
        return value.boolValue() ? "true" : "false";
    case EkFxParamString:
        return value.string.isEmpty() ? "empty" : value.string.toUtf8().constData();
    case EkFxParamColor: {
        const SEkColor color = value.colorValue();
        return EkParamTableNumber(color.red, 7) + "," + EkParamTableNumber(color.green, 7) + "," +
               EkParamTableNumber(color.blue, 7) + "," + EkParamTableNumber(color.alpha, 7);
    }
    case EkFxParamPosition2D: {
        const SEkPosition2D position = value.position2DValue();
        return EkParamTableNumber(position.x, 7) + "," + EkParamTableNumber(position.y, 7);
    }
    case EkFxParamArbitrary:
        return value.arbitraryData ? "object" : "none";
    default:
        return "?";
    }
}

// A definition's {type, default, minimum, maximum} cells; a menu's minimum
// cell holds its item count.
inline std::array<std::string, 4> EkParamDefCells(const SEkFxParamDef& definition)
{
    std::array<std::string, 4> cells = {EkParamTableTypeWord(definition.type),
                                        EkParamTableValue(definition.defaultValue()), "", ""};
    if (definition.type == EkFxParamInt) {
        const auto limits = definition.limitsAs<SEkFxParamDef::IntLimits>();
        cells[2] = std::to_string(limits.minimum);
        cells[3] = std::to_string(limits.maximum);
    }
    else if (definition.type == EkFxParamFloat) {
        const auto limits = definition.limitsAs<SEkFxParamDef::FloatLimits>();
        cells[2] = EkParamTableNumber(limits.minimum);
        cells[3] = EkParamTableNumber(limits.maximum);
    }
    else if (definition.type == EkFxParamMenu) {
        cells[2] = std::to_string(definition.limitsAs<SEkFxParamDef::MenuLimits>().itemCount);
    }
    return cells;
}
