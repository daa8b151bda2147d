/*
 * Translates the face action and gesture names of scene files into table indices, and those
 * indices into the detector's own numbers. Callers go from name to index and then from index to
 * detector number, with -1 standing for no match at either step. Four maps serve these lookups,
 * each filled from the constant tables on its first query.
 */
#include "engine/effects/beauty/arscene/EkARSceneDescriptionRegistry.h"

namespace {

struct SFaceAction {
    const char* name;
    int32_t detector; // -1: the detector gives no score for it
};

// An action's index is its position here, so inserting or moving a row renumbers the actions after
// it. "blink" is index 17 with detector number 0.
constexpr SFaceAction kFaceActions[] = {
    {"innerBrowRaiser", -1}, {"outerBrowRaiser", -1}, {"browLowerer", -1},     {"upperLidRaiser", -1},
    {"cheekRaiser", -1},     {"lidTightener", -1},    {"noseWrinkler", -1},    {"upperLipRaiser", -1},
    {"lipCornerPuller", 5},  {"dimpler", -1},         {"lipCornerDepressor", -1}, {"chinRaiser", -1},
    {"lipStretcher", -1},    {"lipTightener", -1},    {"lipsPart", 1},         {"jawDrop", -1},
    {"lipSuck", -1},         {"blink", 0},            {"headYaw", 2},          {"headPitch", 3},
    {"browJump", 4},
};

// Positions serve as gesture index and detector number alike, so the order must match the
// detector's.
constexpr const char* kGestures[] = {"ok",   "scissor",    "good",        "palm", "pistol", "love",
                                     "holdup", "congratulate", "fingerHeart", "fingerIndex", "fist",
                                     "666",  "bless",      "ILoveYou",    "ssh",  "three",  "four"};

template <class Map>
int32_t lookUp(const Map& map, const typename Map::key_type& key)
{
    const auto found = map.find(key);
    return found == map.end() ? -1 : found->second;
}

template <class Map>
void prepare(Map& map)
{
    // Sets the load limit only and adds no entries, so the empty() tests below still trigger the
    // first fill.
    map.max_load_factor(1.0f);
}

} // namespace

CEkARSceneDescriptionRegistry::CEkARSceneDescriptionRegistry()
{
    prepare(m_faceActionNames);
    prepare(m_faceActionDetector);
    prepare(m_gestureNames);
    prepare(m_gestureDetector);
}

CEkARSceneDescriptionRegistry::~CEkARSceneDescriptionRegistry() = default;

int32_t CEkARSceneDescriptionRegistry::faceActionIndex(const CEkString& name) const
{
    if (m_faceActionNames.empty())
        for (int32_t i = 0; i < int32_t(std::size(kFaceActions)); ++i)
            m_faceActionNames.emplace(CEkString(kFaceActions[i].name), i);
    return lookUp(m_faceActionNames, name);
}

// Gives -1 both for an index outside the table and for an action the detector does not score:
// "dimpler" is index 9 and yields -1. An unknown name's -1 also comes back as -1, so the two
// lookups can be chained.
int32_t CEkARSceneDescriptionRegistry::detectorActionIndex(int32_t action) const
{
    if (m_faceActionDetector.empty())
        for (int32_t i = 0; i < int32_t(std::size(kFaceActions)); ++i)
            m_faceActionDetector.emplace(i, kFaceActions[i].detector);
    return lookUp(m_faceActionDetector, action);
}

int32_t CEkARSceneDescriptionRegistry::gestureIndex(const CEkString& name) const
{
    if (m_gestureNames.empty())
        for (int32_t i = 0; i < int32_t(std::size(kGestures)); ++i)
            m_gestureNames.emplace(CEkString(kGestures[i]), i);
    return lookUp(m_gestureNames, name);
}

// Maps each index to itself, so its effect is a range check: with 17 gestures, 16 gives 16 and 17
// gives -1.
int32_t CEkARSceneDescriptionRegistry::detectorGestureIndex(int32_t gesture) const
{
    if (m_gestureDetector.empty())
        for (int32_t i = 0; i < int32_t(std::size(kGestures)); ++i)
            m_gestureDetector.emplace(i, i);
    return lookUp(m_gestureDetector, gesture);
}
