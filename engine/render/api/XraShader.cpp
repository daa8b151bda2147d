/*
 * Turns a compressed shader file into a CXraShader and looks up its variants by key. Deserialize
 * unpacks the bytes, then reads the version, stage, reflection, variants and binding maps through
 * one sequential reader. The fields carry no tags, so the order of the reads is the file format:
 * moving, adding or dropping one shifts everything after it. Failures are gathered in the reader's
 * status and in `tooDeep`, and are judged once at the end.
 */
#include "engine/render/api/XraShader.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/devices/EkBuffer.h"
#include "engine/render/api/XraDataReader.h"

namespace {

// Struct members nest no deeper than this in any real shader; a deeper
// payload is corrupt and would only exhaust the stack.
constexpr int kMaxStructDepth = 64;

// Counts are stored as 16-bit values from 0 to 32767.
int readCount(CXraDataReader& reader)
{
    // A negative count becomes 0; otherwise its conversion to size_t would ask for an enormous
    // vector.
    const int16_t count = reader.ReadInt16();
    return count > 0 ? count : 0;
}

std::vector<int32_t> readDimensions(CXraDataReader& reader)
{
    std::vector<int32_t> dims(size_t(readCount(reader)));
    for (int32_t& dim : dims)
        dim = reader.ReadInt32();
    return dims;
}

SXraShaderVariable readVariable(CXraDataReader& reader)
{
    SXraShaderVariable variable;
    variable.name = reader.ReadBytes();
    variable.type = reader.ReadInt16();
    variable.location = reader.ReadInt16();
    variable.binding = reader.ReadInt16();
    variable.descriptorSet = reader.ReadInt16();
    variable.imageFormat = reader.ReadInt16();
    variable.imageFlags = reader.ReadInt32();
    variable.arrayDims = readDimensions(reader);
    return variable;
}

std::vector<SXraShaderVariable> readVariables(CXraDataReader& reader)
{
    std::vector<SXraShaderVariable> variables(size_t(readCount(reader)));
    for (SXraShaderVariable& variable : variables)
        variable = readVariable(reader);
    return variables;
}

std::vector<SXraShaderBlockMember> readMembers(CXraDataReader& reader, int depth, bool* tooDeep);

SXraShaderBlockMember readMember(CXraDataReader& reader, int depth, bool* tooDeep)
{
    SXraShaderBlockMember member;
    member.name = reader.ReadBytes();
    member.type = reader.ReadInt16();
    member.offset = reader.ReadInt32();
    member.size = reader.ReadInt32();
    member.arrayDims = readDimensions(reader);
    member.arrayStride = reader.ReadInt16();
    member.matrixStride = reader.ReadInt16();
    member.rowMajor = reader.ReadBool();
    // Recursion happens here: every member carries a nested list, and a count of 0 in that list
    // ends the descent.
    member.structMembers = readMembers(reader, depth + 1, tooDeep);
    return member;
}

std::vector<SXraShaderBlockMember> readMembers(CXraDataReader& reader, int depth, bool* tooDeep)
{
    const int count = readCount(reader);
    // Block members start at depth 0, so lists down to depth 64 may have entries, and one at depth
    // 65 must be empty. The nested entries are left unread on failure, which puts the reader out
    // of step, so whatever is read afterwards is meaningless and Deserialize has to discard it.
    if (count > 0 && depth > kMaxStructDepth) {
        *tooDeep = true;
        return {};
    }
    std::vector<SXraShaderBlockMember> members;
    // Members are appended one at a time, so the flag stops the loop at every level of the
    // recursion as soon as it is set.
    for (int i = 0; i < count && !*tooDeep; ++i)
        members.push_back(readMember(reader, depth, tooDeep));
    return members;
}

std::vector<SXraShaderBlock> readBlocks(CXraDataReader& reader, bool* tooDeep)
{
    std::vector<SXraShaderBlock> blocks(size_t(readCount(reader)));
    for (SXraShaderBlock& block : blocks) {
        block.blockName = reader.ReadBytes();
        block.instanceName = reader.ReadBytes();
        block.size = reader.ReadInt32();
        block.binding = reader.ReadInt16();
        block.descriptorSet = reader.ReadInt16();
        block.members = readMembers(reader, 0, tooDeep);
    }
    return blocks;
}

CXraShaderDesc* readReflection(CXraDataReader& reader, bool* tooDeep)
{
    // The new object's first reference passes to the caller, which must adopt it rather than share
    // it, or the object would leak.
    auto* desc = new CXraShaderDesc;
    desc->inputs = readVariables(reader);
    desc->outputs = readVariables(reader);
    desc->uniformBlocks = readBlocks(reader, tooDeep);
    desc->pushConstantBlocks.resize(size_t(readCount(reader)));
    for (SXraPushConstantBlock& block : desc->pushConstantBlocks) {
        block.name = reader.ReadBytes();
        block.size = reader.ReadInt32();
        block.members = readMembers(reader, 0, tooDeep);
    }
    desc->storageBlocks = readBlocks(reader, tooDeep);
    desc->combinedImageSamplers = readVariables(reader);
    desc->storageImages = readVariables(reader);
    // The local size is read for every stage, not just compute, because the values are always part
    // of the stream.
    for (int32_t& size : desc->localSize)
        size = reader.ReadInt32();
    return desc;
}

SXraShaderKey readKey(CXraDataReader& reader)
{
    SXraShaderKey key;
    key.sourceKind = reader.ReadInt32();
    key.version = reader.ReadInt32();
    key.flags = reader.ReadInt32();
    return key;
}

} // namespace

CXraShader* CXraShader::Deserialize(const CEkByteArray& fileBytes, const CEkString& origin)
{
    auto* shader = new CXraShader;
    // `payload` is declared before `device`, which is given its address, so it is destroyed after
    // it.
    CEkByteArray payload = EkUncompress(
        reinterpret_cast<const unsigned char*>(fileBytes.constData()), fileBytes.size());
    CEkBuffer device(&payload);
    // Each failure returns a shader without variants, not null, so callers must look for a usable
    // variant instead of testing the pointer.
    if (!device.open(CEkIODevice::ReadOnly))
        return shader;
    CXraDataReader reader(&device);

    const int16_t version = reader.ReadInt16();
    if (version != 1) {
        ekCritical("Attempted to deserialize CXraShader with unknown version %d", version);
        return shader;
    }
    shader->m_stageCode = reader.ReadInt16();
    bool tooDeep = false;
    shader->m_reflection = CXraRef<CXraShaderDesc>::Adopt(readReflection(reader, &tooDeep));

    // The count is read once, when the loop starts. If a key occurs twice, SetVariant lets the
    // later variant replace the earlier one.
    for (int i = readCount(reader); i > 0; --i) {
        const SXraShaderKey key = readKey(reader);
        SXraShaderVariant variant;
        variant.source = reader.ReadBytes();
        variant.entryPoint = reader.ReadBytes();
        variant.flags = reader.ReadInt32();
        shader->SetVariant(key, variant);
    }

    for (int i = readCount(reader); i > 0; --i) {
        const SXraShaderKey key = readKey(reader);
        XraShaderBindingMap map;
        for (int entry = readCount(reader); entry > 0; --entry) {
            // The bindings are stored in signed 16-bit fields but used as unsigned ones, so a
            // stored -1 becomes 65535.
            const uint16_t binding = uint16_t(reader.ReadInt16());
            const uint16_t native = uint16_t(reader.ReadInt16());
            const uint16_t secondNative = uint16_t(reader.ReadInt16());
            map.emplace(binding, std::make_pair(native, secondNative));
        }
        shader->m_bindingMaps.emplace(key, std::move(map));
    }

    // Variants read without the rest of the file would compile against
    // partial reflection and render wrongly without a word: keep none.
    if (reader.GetStatus() != CXraDataReader::Ok || tooDeep) {
        ekCritical("Truncated shader collection file: %s", origin.toUtf8().constData());
        // The stage and the reflection stay set; only the variants and binding maps are emptied,
        // so FindVariant then finds nothing.
        shader->m_variants.clear();
        shader->m_bindingMaps.clear();
    }
    return shader;
}

void CXraShader::SetVariant(const SXraShaderKey& key, const SXraShaderVariant& variant)
{
    m_variants[key] = variant;
}

SXraShaderVariant CXraShader::FindVariant(const SXraShaderKey& key) const
{
    const auto found = m_variants.find(key);
    // An unknown key yields a default-constructed variant, and the result is a copy, so it stays
    // valid when SetVariant changes the stored one.
    return found != m_variants.end() ? found->second : SXraShaderVariant();
}
