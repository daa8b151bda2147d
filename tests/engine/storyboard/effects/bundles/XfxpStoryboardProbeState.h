/* What the storyboard probe plug-in was answered, read by the test through
 * the exported xfxpStoryboardProbeState. */
#ifndef XFXP_STORYBOARD_PROBE_STATE_H
#define XFXP_STORYBOARD_PROBE_STATE_H

typedef struct XfxpStoryboardProbeState {
    int asked;
    int amountStatus, enabledStatus, sharpStatus, tintStatus, tint3Status, captionStatus,
        countStatus;
    double amount;
    int enabled, sharp, count;
    double tint[4];
    double tint3[3];
    char caption[64];
} XfxpStoryboardProbeState;

typedef XfxpStoryboardProbeState* (*XfxpStoryboardProbeStateFunc)(void);

#endif
