#include "engine/storyboard/EkCaptionConstraintFitting.h"

#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/io/xml/EkXmlStreamWriter.h"
#include "engine/storyboard/EkCaptionConstraint.h"
#include "engine/storyboard/EkConstraintFitter.h"

namespace {

class CaptionFitter : public CEkConstraintFitter {
public:
    CaptionFitter(const SEkRect& captionBox, const SEkRect& compoundBox)
        : CEkConstraintFitter("captionConstraint"),
          m_captionBox(EkNormalizeConstraintBox(captionBox)),
          m_compoundBox(EkNormalizeConstraintBox(compoundBox))
    {
    }

protected:
    bool trackEdges(const CEkStringRef& constraint, float edges[4]) override
    {
        CEkStoryboardExpressionPtr expressions[4];
        if (!EkCompileExpressionList(constraint, 4, expressions))
            return false;
        for (int i = 0; i < 4; ++i)
            edges[i] = EkEvaluateCaptionConstraint(expressions[i], m_captionBox, m_compoundBox);
        return true;
    }

    // The constraint stays, so that the output can be fitted again.
    void writeConstrainedValue(const CEkXmlStreamAttributes& attributes,
                               const CEkStringRef& constraint, CEkXmlStreamWriter& writer) override
    {
        CEkStoryboardExpressionPtr expression;
        if (!EkCompileExpressionList(constraint, 1, &expression)) {
            writeAttributesExcept(attributes, {}, writer);
            return;
        }
        writeAttributesExcept(attributes, {"value"}, writer);
        writeNumber(writer, "value",
                    EkEvaluateCaptionConstraint(expression, m_captionBox, m_compoundBox));
    }

private:
    SEkRect m_captionBox;
    SEkRect m_compoundBox;
};

} // namespace

CEkString EkApplyCaptionConstraint(const CEkString& description, const SEkRect& captionBox,
                                   const SEkRect& compoundBox)
{
    CaptionFitter fitter(captionBox, compoundBox);
    return fitter.copy(description, true);
}
