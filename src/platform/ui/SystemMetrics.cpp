/*
 * Holds the measures in one table created on first use with its defaults. Reading and writing both
 * go through the same lookup from metric to field, so a metric added there works in both
 * directions.
 */
#include "platform/ui/SystemMetrics.h"

namespace tev::platform {
namespace {

struct TMetrics {
    int vScrollWidth = 17;
    int hScrollHeight = 17;
    int vScrollArrow = 17;
    int screenWidth = 1920;
    int screenHeight = 1080;
    int dragWidth = 4;
    int dragHeight = 4;
};

TMetrics& Metrics() {
    static TMetrics metrics;
    return metrics;
}

int* Slot(TSystemMetric metric) {
    TMetrics& m = Metrics();
    switch (metric) {
        case SM_CXVSCROLL:
            return &m.vScrollWidth;
        case SM_CYHSCROLL:
            return &m.hScrollHeight;
        case SM_CYVSCROLL:
            return &m.vScrollArrow;
        case SM_CXVIRTUALSCREEN:
            return &m.screenWidth;
        case SM_CYVIRTUALSCREEN:
            return &m.screenHeight;
        case SM_CXDRAG:
            return &m.dragWidth;
        case SM_CYDRAG:
            return &m.dragHeight;
    }
    // Reached for a value outside the enumerators above; the reader then answers 0 and the writer
    // changes nothing.
    return nullptr;
}

}  // namespace

int GetSystemMetrics(TSystemMetric metric) {
    const int* slot = Slot(metric);
    return slot ? *slot : 0;
}

void SetSystemMetrics(TSystemMetric metric, int value) {
    if (int* slot = Slot(metric)) *slot = value;
}

}  // namespace tev::platform
