#pragma once

#include "engine/core/text/EkString.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CEkEEModel;
struct SEkDetectedFace;

// The EE model of a detector and the recent values of every (face, value)
// pair: values are clamped to [0, 1], averaged over the last frames in video
// mode, and six of them are reshaped by logarithmic curves.
class CEkEEModelContext {
public:
    explicit CEkEEModelContext(bool videoMode);
    ~CEkEEModelContext();

    // Replaces the model (and forgets the histories); false, with no model,
    // when the file cannot be read.
    bool load(int modelType, const CEkString& path);
    bool process(std::vector<SEkDetectedFace>& faces);
    void postProcessValues(std::vector<SEkDetectedFace>& faces);

    bool hasModel() const { return model != nullptr; }
    int modelType() const { return type; }
    const CEkString& modelPath() const { return path; }
    // The histories, keyed "<face id>_<value index>".
    const std::map<std::string, std::vector<float>>& valueHistories() const { return histories; }

private:
    float smoothed(uint32_t faceId, int index, float value);

    std::map<std::string, std::vector<float>> histories;
    std::unique_ptr<CEkEEModel> model;
    bool videoMode = false;
    int type = 0;
    CEkString path;
};
