#pragma once
// The panel firmware kit's host build with the test project (two frames, a
// ladder program and devices, generated in the build from tests/kit/project)
// linked in.
extern "C" {
#include "hmi_host.h"
#include "velmaris.h"

// Read-outs of the Setup frame's hand-written handlers (__setup.h).
int setup_BackClicks(void);
int setup_Ticks(void);
int setup_Plots(void);
long setup_SliderValue(void);
long setup_Checked(void);
long setup_Radio(void);
int setup_HotClicks(void);
int setup_Shown(void);
}

#include <gtest/gtest.h>

#include <vector>

// Starts the test project on a 320 × 240 display with a clock that moves only
// when the test says so; every test starts from the tags' initial values.
class ProjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static std::vector<HVAR> initial = snapshot();
        for (int i = 0; i < __var_count(); ++i)
            *__var_table[i] = initial[i];
        g_hmi_CurrentFrame = 0;
        hmi_frame_number_to_go = 0;
        hmi_HostTouchSet(0, 0, 0);
        hmi_HostClockSet(m_now = 1000);
        static tHMIConfig config = {};
        config.usWidth = 320;
        config.usHeight = 240;
        hmiMainStart(&config);
        step();
    }

    static std::vector<HVAR> snapshot()
    {
        std::vector<HVAR> vars;
        for (int i = 0; i < __var_count(); ++i)
            vars.push_back(*__var_table[i]);
        return vars;
    }

    // Main loop passes, each 10 ms later.
    void step(int passes = 1)
    {
        for (int i = 0; i < passes; ++i) {
            hmi_HostClockSet(m_now += 10);
            hmiMainStep();
        }
    }
    void press(long x, long y)
    {
        hmi_HostTouchSet(1, x, y);
        step();
    }
    void release()
    {
        hmi_HostTouchSet(0, 0, 0);
        step();
    }
    void tap(long x, long y)
    {
        press(x, y);
        release();
    }
    void gotoFrame(int frame)
    {
        hmi_GotoFrame(frame);
        step();
    }
    // Runs the ladder process once (ten ticks of 10 ms make one).
    void scan() { step(10); }

    unsigned long m_now = 0;
};

inline unsigned long Pixel(long x, long y) { return hmi_DisplayPixelGet(x, y); }

// A display of its own for drawing tests, and a context on it in one colour.
inline void InitDisplay(unsigned short width, unsigned short height, tContext* context, unsigned long colour)
{
    hmi_EnableDrawings(1);
    ASSERT_EQ(hmi_DisplayInit(width, height, HMI_FB_RGB888), 0);
    GrContextInit(context, HMI_DISPLAY_DRIVER_PTR);
    hmi_SetForeground(context, colour);
}
