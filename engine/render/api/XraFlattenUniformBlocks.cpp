/*
 * Works line by line in one pass: struct definitions are collected as records instead of being
 * copied, and a uniform that names a recorded struct is replaced by one uniform per member. A
 * final pass over the output renames the member uses. A struct therefore has to stand before its
 * uniform, with each declaration on its own line.
 */
#include "engine/render/api/XraFlattenUniformBlocks.h"

#include "engine/render/api/XraShaderDesc.h"

#include <utility>
#include <vector>

namespace {

struct StructRecord {
    CEkByteArray structName;
    CEkByteArray instanceName;
    // (type text, name text with its ";")
    std::vector<std::pair<CEkByteArray, CEkByteArray>> members;
};

CEkByteArray textAfterLastSpace(const CEkByteArray& line)
{
    return line.mid(line.lastIndexOf(' ') + 1);
}

bool containsSpace(const CEkByteArray& line)
{
    return line.indexOf(' ') >= 0;
}

// The first struct not yet claimed by a uniform whose name the line holds.
StructRecord* unclaimedStructIn(const CEkByteArray& line, std::vector<StructRecord>& records)
{
    // An empty instance name marks a record as unclaimed; declareMembers fills it in.
    for (StructRecord& record : records)
        if (record.instanceName.isEmpty() && line.indexOf(record.structName) >= 0)
            return &record;
    return nullptr;
}

void declareMembers(const CEkByteArray& line, StructRecord& record, CEkByteArray& output)
{
    if (!containsSpace(line))
        return;
    // For "uniform Light u;" this takes "u;" and chops the semicolon. A member "vec4 color;" then
    // comes out as "uniform vec4 u_color;", its semicolon coming from the stored name.
    record.instanceName = textAfterLastSpace(line);
    record.instanceName.chop(1);
    for (const auto& [type, name] : record.members)
        output.append("uniform ")
            .append(type)
            .append(' ')
            .append(record.instanceName)
            .append('_')
            .append(name)
            .append('\n');
}

} // namespace

CEkByteArray XraFlattenUniformBlocks(const CEkByteArray& source, const CXraShaderDesc* reflection)
{
    if (!reflection || reflection->uniformBlocks.empty())
        return source;

    CEkByteArray output;
    std::vector<StructRecord> records;
    bool insideStruct = false;
    for (const CEkByteArray& part : source.split('\n')) {
        if (part.isEmpty())
            continue;
        const CEkByteArray line = part.trimmed();
        if (line.startsWith("struct")) {
            if (containsSpace(line)) {
                // The name is whatever follows the last space, so the opening brace belongs on the
                // next line, where the struct branch drops it.
                records.push_back({textAfterLastSpace(line), {}, {}});
                insideStruct = true;
            }
        }
        else if (insideStruct) {
            if (line.endsWith("};")) {
                insideStruct = false;
            }
            else if (line.endsWith(";") && containsSpace(line)) {
                // Splitting at the last space keeps qualifiers with the type: "highp vec4 color;"
                // gives "highp vec4" and "color;".
                const int space = line.lastIndexOf(' ');
                records.back().members.emplace_back(line.left(space), line.mid(space + 1));
            }
        }
        else if (line.startsWith("uniform")) {
            if (StructRecord* record = unclaimedStructIn(line, records))
                declareMembers(line, *record, output);
            else
                output.append(line).append('\n');
        }
        else {
            output.append(line).append('\n');
        }
    }
    // Runs after the loop, when the instance names are known and all code is in the output:
    // "u.color" becomes "u_color".
    for (const StructRecord& record : records)
        if (!record.instanceName.isEmpty())
            output.replace(CEkByteArray(record.instanceName).append('.'),
                           CEkByteArray(record.instanceName).append('_'));
    return output;
}
