#pragma once

// Web media through a real engine: a cache folder of the test's own (set
// before the engine makes its web reader manager) and the loopback server
// over the test's folder.

#include "tests/engine/media/web/EkWebHlsTestSupport.h"
#include "tests/engine/media/web/EkWebTestSupport.h"
#include "tests/support/EkGuiApplication.h"

#include <QByteArray>

#include <algorithm>
#include <memory>
#include <string>

class EkEngineWebTest : public testing::Test {
protected:
    void SetUp() override
    {
        EkEnsureGuiApplication();
        m_folder = EkFreshTestFolder();
        qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(m_folder + "/cache"));
        m_server = std::make_unique<EkWebTestServer>(m_folder);
        ASSERT_TRUE(m_server->running());
    }

    // Whether the server was asked for the path (with the Range, when given).
    bool served(const std::string& path, const std::string& range = {}) const
    {
        const std::vector<SEkServedRequest> requests = m_server->requestsFor(path);
        return std::any_of(requests.begin(), requests.end(), [&](const SEkServedRequest& r) {
            return range.empty() || r.range == range;
        });
    }

    std::string m_folder;
    std::unique_ptr<EkWebTestServer> m_server;
};
