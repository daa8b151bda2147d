/* What the "Probe" plug-in records for the test, read through its extra
 * export xfxpProbeState. */
#ifndef XFXP_PROBE_STATE_H
#define XFXP_PROBE_STATE_H

#ifdef __cplusplus
extern "C" {
#endif

enum { XfxpProbeMaxFailures = 32 };

typedef struct XfxpProbeState {
    int actions[10];
    /* Set by the test: the pin IsIdentity names. */
    char identityAnswer[32];
    /* Parameter values and statuses read at the last render. */
    int count, countStatus;
    double amount;
    int enabled, mode;
    double tint[4];
    char caption[64];
    int progressInt, progressStatus;
    double duration, durationOutside;
    /* The Source frame at the last render. */
    int bounds[4], pixelCode, memoryLocation, texture;
    /* The status tables run in C. */
    int checks, failureCount;
    char failures[XfxpProbeMaxFailures][160];
} XfxpProbeState;

typedef XfxpProbeState* (*XfxpProbeStateFunc)(void);

#ifdef __cplusplus
}
#endif

#endif
