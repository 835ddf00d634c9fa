// The module's seven exported entry points and their pointer types.
#pragma once

#include "framework/cstring.h"
#include "plugin/module_export.h"

class CQX_Setup;
class CQX_Motion;

// Returns the class of this motion kind: "Motion".
CONTOURING_EXPORT const char* GetClassName();
// Returns the name of this motion kind: "Contouring".
CONTOURING_EXPORT const char* GetName();
// Returns the place of this motion kind among the host's motion kinds: 4272.
CONTOURING_EXPORT int GetOrderID();
// Returns 1 when contouring can be offered for the setup, else 0.
CONTOURING_EXPORT int IsEnabled(CQX_Setup* setup);
// Replaces parameters with the default parameter text of a new contouring motion.
CONTOURING_EXPORT void GetDefaultParameters(CQX_Setup* setup, CQX_Motion* motion,
                                            CString& parameters);
// Replaces code with the drive code of the motion and returns 1, or with the error text and
// returns 0. The parameter text is not changed.
CONTOURING_EXPORT int TranslateMotionSequence(CQX_Setup* setup, CQX_Motion* motion,
                                              CString& parameters, CString& code);
// Lets the user edit the motion; returns 1 and rewrites parameters when the user confirmed.
CONTOURING_EXPORT int EditMotionSequence(CQX_Setup* setup, CQX_Motion* motion, CString& parameters);

// The signatures of the entry points, for a host that finds them by name.
using GetClassNameFn = const char* (*)();
using GetNameFn = const char* (*)();
using GetOrderIDFn = int (*)();
using IsEnabledFn = int (*)(CQX_Setup*);
using GetDefaultParametersFn = void (*)(CQX_Setup*, CQX_Motion*, CString&);
using TranslateMotionSequenceFn = int (*)(CQX_Setup*, CQX_Motion*, CString&, CString&);
using EditMotionSequenceFn = int (*)(CQX_Setup*, CQX_Motion*, CString&);
