#pragma once

#include "app/timeline/KSTransition.h"

// The transition of a video track: built in, by name, or from an installed
// package, by id.
class CKSVideoTransition : public CKSTransition {
public:
    enum Kind : int32_t { BuiltinKind = 0, PackagedKind = 1 };

    CKSVideoTransition(int32_t sourceClipIndex, const QString& nameOrPackageId, int32_t mediaType,
                       int32_t kind);

    int32_t kind() const { return m_kind; }
    // From the engine transition: a built-in one's effect name, a packaged
    // one's package id; empty for any other and without an engine transition.
    QString getNameOrPackageId() const;

    // Set by the project reader; empty at creation.
    QString displayName;

private:
    int32_t m_kind;
};
