#include "tests/engine/project/EkProjTestState.h"

#include "tests/engine/project/EkProjTestMedia.h"

std::string EkProjTimelineFixture::media()
{
    return EkProjTestMedia::instance().video();
}
