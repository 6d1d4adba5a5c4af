#pragma once
// The thread rule for classes built on the framework (a control's public
// calls, say): the first line of a call that must run on the platform's
// thread. Off that thread the call stops the program with a message naming it
// (with the checks on), or returns `failure` at once with the last error
// ERROR_INVALID_THREAD_ID (in release):
//
//     double CStripChartCtrl::PushSample(double value) {
//         AFX_UI_THREAD_OR_RETURN("CStripChartCtrl::PushSample", kNaN);
//         ...
//     void CStripChartCtrl::SetLimits(double low, double high, int decimals) {
//         AFX_UI_THREAD_OR_RETURN_VOID("CStripChartCtrl::SetLimits");

#include "platform/core/thread_rule.h"

#define AFX_UI_THREAD_OR_RETURN(call, failure) QUENDREL_UI_THREAD_OR_RETURN(call, failure)
#define AFX_UI_THREAD_OR_RETURN_VOID(call) QUENDREL_UI_THREAD_OR_RETURN(call, )

// True on the platform's thread (and while no platform exists).
inline bool AfxIsUiThread() {
    return quendrel::core::on_ui_thread();
}
