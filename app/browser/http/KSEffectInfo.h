#pragma once

#include <QString>

#include <cstdint>
#include <limits>

// The records that the material-centre requests are built from and its
// answers are read into.

struct SKSLoginInfo {
    QString loginName;
    // Only ever the encrypted form (EncryptText), never the plain password.
    QString password;
    QString appId;
    bool isSubAccount = false;
};

// One page request of the material list; -1 and empty texts are not sent.
struct SKSEffectInfoQuery {
    int pageNum = 1;
    int pageSize = 1;
    int type = 1;
    int category = -1;
    int kind = -1;
    int ratioFlag = -1;
    int ratio = -1;
    QString keyword;
    QString sdkVersion;
};

struct SKSAssetbagUrlQuery {
    QString uuid;
    int version = -1;
    bool isPublic = true;
    bool needAuth = false;
};

// One listed material, copied by value into lists and tiles.
struct SKSEffectInfo {
    QString id;
    int version = -1;
    QString minAppVersion;
    QString displayName;
    QString displayNameZhCn;
    QString customDisplayName;
    QString description;
    QString coverUrl;
    QString previewVideoUrl;
    int type = -1;
    int category = -1;
    int kind = -1;
    int rate = -1;
    int supportedAspectRatio = -1;
    int ratioFlag = -1;
    int costQuota = -1;
    int64_t packageSize = -1;
    bool authed = false;
    bool privateState = false;
    int sizeLevel = -1;
    int defaultAspectRatio = -1;
    int shotsNumber = -1;
    uint64_t duration = std::numeric_limits<uint64_t>::max();
    QString coverPath;
    QString packagePath;
};
