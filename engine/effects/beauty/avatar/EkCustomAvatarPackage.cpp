/*
 * Reads an avatar package folder, two XML scenes and three JSON files, into members that a later
 * load leaves alone once one has succeeded. load clears the old state and runs the readers in a
 * chain. The JSON readers share readRoot, which tells a missing or broken file (a failure) from a
 * well-formed one with unexpected content (defaults). Both operation tables are built with the
 * same parser of bone operations.
 */
#include "engine/effects/beauty/avatar/EkCustomAvatarPackage.h"

#include "engine/core/geometry/EkQuaternion.h"
#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/files/EkFile.h"
#include "engine/io/json/EkJsonArray.h"
#include "engine/io/json/EkJsonDocument.h"
#include "engine/io/json/EkJsonObject.h"
#include "engine/io/json/EkJsonValue.h"

namespace {

// The root object of a JSON file (empty when the root is not an object);
// false, with the open or invalid line, when there is none.
bool readRoot(const CEkString& path, const char* openMessage, const char* invalidPrefix,
              CEkJsonObject* root)
{
    CEkFile file(path);
    if (!file.open(CEkIODevice::ReadOnly)) {
        ekCritical() << openMessage << path;
        return false;
    }
    const CEkByteArray bytes = file.readAll();
    file.close();
    const CEkJsonDocument document = CEkJsonDocument::fromJson(bytes);
    // An array as root passes this check and gives an empty object: the caller then finds no keys
    // and succeeds with its defaults.
    if (document.isNull()) {
        ekCritical() << invalidPrefix << path << " is invalid!";
        return false;
    }
    *root = document.isObject() ? document.object() : CEkJsonObject();
    return true;
}

constexpr const char* kAlignmentOpen = "Failed to open alignment info file ";
constexpr const char* kAlignmentInvalid = "Custom avatar alignment info file: ";
// Both operation tables use these texts; the path in the logged line tells them apart.
constexpr const char* kOperationOpen = "Failed to open operation info file ";
constexpr const char* kOperationInvalid = "Custom avatar operation info file: ";

// x, y and z of an object, each only where its key is present.
void readTriple(const CEkJsonObject& object, const char* key, std::array<float, 3>* values)
{
    if (!object.contains(CEkLatin1String(key)))
        return;
    // With {"x": 2} only values[0] changes; the other two keep what the caller put there.
    const CEkJsonObject triple = object.value(CEkLatin1String(key)).toObject();
    const char* const axes[3] = {"x", "y", "z"};
    for (size_t i = 0; i < 3; ++i)
        if (triple.contains(CEkLatin1String(axes[i])))
            (*values)[i] = float(triple.value(CEkLatin1String(axes[i])).toDouble());
}

// Keeps the order of the array; an entry whose type is not "bone" is skipped without failing the
// file.
std::vector<SEkBoneOperation> readBoneOperations(const CEkJsonArray& array)
{
    std::vector<SEkBoneOperation> operations;
    for (int i = 0; i < array.size(); ++i) {
        SEkBoneOperation operation;
        if (CEkCustomAvatarPackage::readBoneOperation(array.at(i).toObject(), &operation))
            operations.push_back(std::move(operation));
    }
    return operations;
}

} // namespace

// The scenes exist from the start, since camera() and light() dereference them without a check,
// even before a load.
CEkCustomAvatarPackage::CEkCustomAvatarPackage()
    : m_camera(std::make_unique<CEkStoryboard3dAbstractorScene>()),
      m_light(std::make_unique<CEkStoryboard3dAbstractorScene>())
{
}

CEkCustomAvatarPackage::~CEkCustomAvatarPackage() = default;

// The scenes are replaced, not emptied, so a reference taken earlier from camera() or light() is
// no longer valid afterwards. m_loaded is left to load.
void CEkCustomAvatarPackage::clear()
{
    m_alignment.setToIdentity();
    m_floatOperations.clear();
    m_enumOperations.clear();
    m_camera = std::make_unique<CEkStoryboard3dAbstractorScene>();
    m_light = std::make_unique<CEkStoryboard3dAbstractorScene>();
}

bool CEkCustomAvatarPackage::load(const CEkString& folder)
{
    // After one success later calls return at once, even for a different folder.
    if (m_loaded)
        return true;
    clear();
    const CEkString base = folder + CEkString("/");
    // The chain stops at the first false, so a failed load can leave earlier members filled; they
    // stay so until the next load clears them.
    m_loaded = readAlignmentInfo(base + CEkString("alignment.json")) &&
               m_camera->open(base + CEkString("attachment_camera.xml"), false) &&
               m_light->open(base + CEkString("attachment_light.xml"), false) &&
               readFloatOperations(base + CEkString("operation_float.json")) &&
               readEnumOperations(base + CEkString("operation_enum.json"));
    return m_loaded;
}

// Multiplies onto the current m_alignment instead of replacing it, so it needs the identity that
// clear() sets; a second call on its own would apply its values on top of the first.
bool CEkCustomAvatarPackage::readAlignmentInfo(const CEkString& path)
{
    CEkJsonObject root;
    if (!readRoot(path, kAlignmentOpen, kAlignmentInvalid, &root))
        return false;
    // The last entry holding a key decides it.
    float values[9] = {1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    const char* const keys[9] = {"scaleX",    "scaleY", "scaleZ", "rotationX", "rotationY",
                                 "rotationZ", "transX", "transY", "transZ"};
    const CEkJsonArray entries = root.value(CEkLatin1String("alignment")).toArray();
    for (int i = 0; i < entries.size(); ++i) {
        const CEkJsonObject entry = entries.at(i).toObject();
        // One entry may hold several keys. [{"scaleX": 2}, {"scaleX": 3, "transY": 1}] gives
        // scaleX 3 and transY 1, while the other seven values keep scale 1, rotation 0 or
        // translation 0.
        for (size_t k = 0; k < 9; ++k)
            if (entry.contains(CEkLatin1String(keys[k])))
                values[k] = float(entry.value(CEkLatin1String(keys[k])).toDouble());
    }
    // Scaled first, rotated next, moved last.
    m_alignment.translate(values[6], values[7], values[8]);
    m_alignment.rotate(CEkQuaternion::fromEulerAngles(values[3], values[4], values[5]));
    m_alignment.scale(values[0], values[1], values[2]);
    return true;
}

bool CEkCustomAvatarPackage::readFloatOperations(const CEkString& path)
{
    CEkJsonObject root;
    if (!readRoot(path, kOperationOpen, kOperationInvalid, &root))
        return false;
    const CEkJsonArray kinds = root.value(CEkLatin1String("ops")).toArray();
    for (int i = 0; i < kinds.size(); ++i) {
        const CEkJsonObject kind = kinds.at(i).toObject();
        SEkAvatarFloatOperation operation;
        operation.name = kind.value(CEkLatin1String("name")).toString();
        operation.minValue = readBoneOperations(kind.value(CEkLatin1String("minValue")).toArray());
        operation.maxValue = readBoneOperations(kind.value(CEkLatin1String("maxValue")).toArray());
        // The key is a copy, so it does not refer into the object that is moved away in the same
        // call.
        const CEkString name = operation.name;
        // emplace does nothing for a name already present, which keeps the first entry; assigning
        // through operator[] would let the last one win.
        m_floatOperations.emplace(name, std::move(operation));
    }
    return true;
}

bool CEkCustomAvatarPackage::readEnumOperations(const CEkString& path)
{
    CEkJsonObject root;
    if (!readRoot(path, kOperationOpen, kOperationInvalid, &root))
        return false;
    const CEkJsonArray kinds = root.value(CEkLatin1String("ops")).toArray();
    for (int i = 0; i < kinds.size(); ++i) {
        const CEkJsonObject kind = kinds.at(i).toObject();
        SEkAvatarEnumOperation operation;
        operation.name = kind.value(CEkLatin1String("name")).toString();
        const CEkJsonArray types = kind.value(CEkLatin1String("types")).toArray();
        for (int t = 0; t < types.size(); ++t) {
            const CEkJsonObject type = types.at(t).toObject();
            SEkAvatarEnumOption option;
            // Not an exact integer: option 0.
            option.index = type.value(CEkLatin1String("index")).toInt(0);
            option.name = type.value(CEkLatin1String("name")).toString();
            option.operations = readBoneOperations(type.value(CEkLatin1String("subOps")).toArray());
            const int32_t index = option.index;
            // Entries without an index all read as 0, so just the first of them stays, and a later
            // entry with a real index 0 is dropped as well.
            operation.options.emplace(index, std::move(option));
        }
        const CEkString name = operation.name;
        m_enumOperations.emplace(name, std::move(operation));
    }
    return true;
}

bool CEkCustomAvatarPackage::readBoneOperation(const CEkJsonObject& object,
                                               SEkBoneOperation* operation)
{
    // Tested before the reset below, so a refused object leaves operation untouched.
    if (object.value(CEkLatin1String("type")).toString() != CEkString("bone"))
        return false;
    *operation = SEkBoneOperation();
    operation->text = object.value(CEkLatin1String("boneName")).toString();
    // The fresh SEkBoneOperation supplies the defaults for triples or axes the object leaves out.
    readTriple(object, "scale", &operation->scale);
    readTriple(object, "rotation", &operation->rotation);
    readTriple(object, "translation", &operation->translation);
    return true;
}
