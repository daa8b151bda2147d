#pragma once

#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/text/EkHash.h"
#include "engine/core/text/EkString.h"
#include "engine/storyboard3d/EkStoryboard3DBoneOpInfo.h"
#include "engine/storyboard3d/avatar/EkStoryboard3dAbstractorScene.h"

#include <memory>
#include <unordered_map>
#include <vector>

class CEkJsonObject;

// The bone operations of one continuous face-shape kind: "minValue" for
// negative parameter values, "maxValue" for positive ones.
struct SEkAvatarFloatOperation {
    CEkString name;
    std::vector<SEkBoneOperation> minValue;
    std::vector<SEkBoneOperation> maxValue;
};

// One option of a face-shape kind chosen by index.
struct SEkAvatarEnumOption {
    CEkString name;
    int32_t index = 0;
    std::vector<SEkBoneOperation> operations;
};

// A face-shape kind chosen by index, its options by index.
struct SEkAvatarEnumOperation {
    CEkString name;
    std::unordered_map<int32_t, SEkAvatarEnumOption> options;
};

struct SEkAvatarNameHash {
    size_t operator()(const CEkString& name) const { return EkHashString(name); }
};
using EkAvatarFloatOperations =
    std::unordered_map<CEkString, SEkAvatarFloatOperation, SEkAvatarNameHash>;
using EkAvatarEnumOperations =
    std::unordered_map<CEkString, SEkAvatarEnumOperation, SEkAvatarNameHash>;

// The five files every "custom avatar" reads from its package folder: the
// model's alignment, the camera and light attachments and the tables that
// turn face-shape parameters into bone operations. In every table the
// first entry of a name (or index) wins.
class CEkCustomAvatarPackage {
public:
    static constexpr const char* kFolder = ":/ar/customavatar";

    CEkCustomAvatarPackage();
    ~CEkCustomAvatarPackage();

    // Reads "alignment.json", "attachment_camera.xml", "attachment_light.xml",
    // "operation_float.json" and "operation_enum.json" of the folder in that
    // order, stopping at the first failure. Every attempt starts from empty
    // tables and the identity alignment, so a retry after a failure does not
    // apply what it read before a second time. True when all five were read.
    bool load(const CEkString& folder = CEkString(kFolder));
    bool loaded() const { return m_loaded; }

    // Each answers false (with a critical line) for a file that cannot be
    // opened or is not JSON; wrong types inside take their defaults.
    bool readAlignmentInfo(const CEkString& path);
    bool readFloatOperations(const CEkString& path);
    bool readEnumOperations(const CEkString& path);
    // The operation of a sub-operation object; false when its "type" is not
    // exactly "bone".
    static bool readBoneOperation(const CEkJsonObject& object, SEkBoneOperation* operation);

    const CEkMatrix4x4& alignment() const { return m_alignment; }
    const EkAvatarFloatOperations& floatOperations() const { return m_floatOperations; }
    const EkAvatarEnumOperations& enumOperations() const { return m_enumOperations; }
    CEkStoryboard3dAbstractorScene& camera() { return *m_camera; }
    CEkStoryboard3dAbstractorScene& light() { return *m_light; }

private:
    void clear();

    CEkMatrix4x4 m_alignment;
    EkAvatarFloatOperations m_floatOperations;
    EkAvatarEnumOperations m_enumOperations;
    std::unique_ptr<CEkStoryboard3dAbstractorScene> m_camera;
    std::unique_ptr<CEkStoryboard3dAbstractorScene> m_light;
    bool m_loaded = false;
};
