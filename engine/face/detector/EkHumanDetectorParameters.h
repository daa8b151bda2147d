#pragma once

// The three small parameter arrays every human detector keeps. A setter
// returns whether it stored the value, so that the detector calls its change
// hook only then; index -1 and indices outside an array store nothing.
class CEkHumanDetectorParameters {
public:
    static constexpr int kIntCount = 3;
    static constexpr int kFloatCount = 6;
    static constexpr int kBoolCount = 8;

    // The defaults an initialisation sets (int 1 and bools 0 and 3 follow
    // video mode).
    static int defaultInt(int index, bool videoMode);
    static float defaultFloat(int index);
    static bool defaultBool(int index, bool videoMode);

    // Int 0 (maximum faces) stores 0 as 5 and int 2 stores 0 as 10.
    bool setInt(int index, int value);
    bool setFloat(int index, float value);
    bool setBool(int index, bool value);

    int intValue(int index) const { return m_ints[index]; }
    float floatValue(int index) const { return m_floats[index]; }
    bool boolValue(int index) const { return m_bools[index]; }

private:
    int m_ints[kIntCount] = {};
    float m_floats[kFloatCount] = {};
    bool m_bools[kBoolCount] = {};
};
