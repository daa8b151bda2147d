#pragma once

#include "app/shell/KSMainEditWindow.h"
#include "tests/app/shell/KSShellTestSupport.h"
#include "tests/app/support/KSAppTestSupport.h"

#include <QPointer>

// A main edit window over a fresh engine manager; the window goes first, as
// it does when the editor closes.
class KSMainEditWindowFixture : public KSEngineManagerFixture {
protected:
    void SetUp() override
    {
        KSShellApplication();
        KSEngineManagerFixture::SetUp();
        window = new CKSMainEditWindow;
    }
    void TearDown() override
    {
        delete window.data();
        KSEngineManagerFixture::TearDown();
    }

    QPointer<CKSMainEditWindow> window;
};
