//*****************************************************************************
// hmi_widgets.h - The widget kinds of generated frames and their
// initialiser macros.
//
// Every macro builds a complete, static widget (a touch widget of a frame,
// the frame's canvas, a radio group's container); the argument order is the
// one that the generated frame code uses. Style words combine the kind's
// STYLE flags with its AOPT_VISIBLE and AOPT_ENABLED options.
//
// Image lists are arrays of image pointers. A widget with N images and the
// transparent style (TP) finds the cut-out of the background behind it at
// index N and paints it before its picture. Push buttons show image
// lImageIndex when released and the next one when pressed; check boxes and
// radio buttons images 0 and 1 for off and on; sliders image 0 on the value
// side and image 1 behind it; labels image 0.
//*****************************************************************************
#ifndef HMI_WIDGETS_H
#define HMI_WIDGETS_H

#include "hmi_widget.h"

// In C++ this opens an extern "C" block so that the message procedures and helpers declared below
// link against their C definitions. In C it expands to nothing. HMI_END_DECLS at the end of the
// file closes the block.
HMI_BEGIN_DECLS

typedef const unsigned char *const *tImageList;

// Style bits shared by the kinds that have them.
#define HMI_STYLE_OUTLINE 0x0001UL
// Each kind's STYLE names below are aliases of these shared bits, so one bit means the same thing
// on every kind that has it. Every style bit must stay clear of HMI_AOPT_VISIBLE (0x40000000) and
// HMI_AOPT_ENABLED (0x20000000), because a style word ORs them together.
#define HMI_STYLE_FILL 0x0002UL
#define HMI_STYLE_TEXT 0x0004UL
#define HMI_STYLE_IMG 0x0008UL
#define HMI_STYLE_TEXT_OPAQUE 0x0010UL
// 0x0020, 0x0040, 0x0400, 0x0800 and 0x2000 are not in the shared set, and the kinds reuse them
// with their own meanings. 0x0020 is auto repeat on a push button but background fill on a slider.
// 0x0400 is circular on a push button but background image on a slider.
#define HMI_STYLE_TP 0x0080UL
// With neither TEXT_LEFT nor TEXT_RIGHT set, the text is centred; CANVAS_STYLE_TEXT_HCENTER is 0
// for that reason.
#define HMI_STYLE_TEXT_LEFT 0x0100UL
#define HMI_STYLE_TEXT_RIGHT 0x0200UL
// CheckBoxValueGet and RadioButtonSelectedGet read this bit straight from ulStyle, so a check
// box's or radio button's selection lives in its style word and not in a field of its own.
#define HMI_STYLE_SELECTED 0x1000UL

//-----------------------------------------------------------------------------
// Canvas: a frame's background (application drawn) or a label.
//-----------------------------------------------------------------------------
#define CANVAS_STYLE_OUTLINE HMI_STYLE_OUTLINE
#define CANVAS_STYLE_FILL HMI_STYLE_FILL
#define CANVAS_STYLE_TEXT HMI_STYLE_TEXT
#define CANVAS_STYLE_IMG HMI_STYLE_IMG
#define CANVAS_STYLE_TEXT_OPAQUE HMI_STYLE_TEXT_OPAQUE
#define CANVAS_STYLE_TP HMI_STYLE_TP
#define CANVAS_STYLE_TEXT_LEFT HMI_STYLE_TEXT_LEFT
#define CANVAS_STYLE_TEXT_RIGHT HMI_STYLE_TEXT_RIGHT
// ORing this value into a style word changes nothing; it only names the case where neither
// alignment bit is set.
#define CANVAS_STYLE_TEXT_HCENTER 0UL
// 0x2000 lies above SELECTED and the alignment bits, so it collides with none of the shared bits.
#define CANVAS_STYLE_APP_DRAWN 0x2000UL
#define CV_AOPT_VISIBLE HMI_AOPT_VISIBLE
#define CV_AOPT_ENABLED HMI_AOPT_ENABLED

// sBase must stay the first member. The message procedures get a tWidget pointer and the set
// macros cast a widget pointer to tCanvasWidget, and both depend on the base sitting at offset 0.
typedef struct
{
    tWidget sBase;
    unsigned long ulFillColor;
    unsigned long ulOutlineColor;
    unsigned long ulTextColor;
    const tFont *pFont;
    const char *pcText;
    tImageList ppucImages;
    void (*pfnOnPaint)(tWidget *pWidget, tContext *pContext);
} tCanvasWidget;

// Exported so that CanvasStruct can store its address in the base. Every message for the canvas
// reaches it with the address of sBase.
long CanvasMsgProc(tWidget *pWidget, unsigned long ulMessage, unsigned long ulParam1, unsigned long ulParam2);

// Builds only the brace initialiser, with no declaration, so it can also fill array elements or
// struct members. The values are positional and must follow the field order of tCanvasWidget.
// lSize is always sizeof(tCanvasWidget).
#define CanvasStruct(pParent, pNext, pChild, pDisplay, lX, lY, lWidth, lHeight, ulStyle, ulFillColor,   \
                     ulOutlineColor, ulTextColor, pFont, pcText, ppucImages, pfnOnPaint)                 \
    {WIDGET_BASE(sizeof(tCanvasWidget), pParent, pNext, pChild, pDisplay, lX, lY, lWidth, lHeight,      \
                 CanvasMsgProc, ulStyle),                                                              \
     (ulFillColor), (ulOutlineColor), (ulTextColor), (pFont), (pcText), (ppucImages), (pfnOnPaint)}
// Expands to a declaration beginning with the type, so a caller may put static in front. Const
// would not fit, because the widget's fields, style word included, are written at run time.
#define Canvas(sName, pParent, pNext, pChild, pDisplay, lX, lY, lWidth, lHeight, ulStyle, ulFillColor,   \
               ulOutlineColor, ulTextColor, pFont, pcText, ppucImages, pfnOnPaint)                       \
    tCanvasWidget sName = CanvasStruct(pParent, pNext, pChild, pDisplay, lX, lY, lWidth, lHeight,       \
                                       ulStyle, ulFillColor, ulOutlineColor, ulTextColor, pFont,        \
                                       pcText, ppucImages, pfnOnPaint)

// Label text: kept by reference, so it must outlive the label.
void hmi_CanvasTextSet(tCanvasWidget *pCanvas, const char *pcText);
// Both set macros cast any pointer to tCanvasWidget, so a pointer to another widget kind compiles
// without warning. Only a pointer to a real tCanvasWidget is meaningful here.
#define LabelTextSet(pLabel, pcText) hmi_CanvasTextSet((tCanvasWidget *)(pLabel), (pcText))
#define CanvasTextSet(pCanvas, pcText) hmi_CanvasTextSet((tCanvasWidget *)(pCanvas), (pcText))

//-----------------------------------------------------------------------------
// Push buttons (rectangular and circular) and hot spots (invisible buttons).
// A press calls pfnOnClick, the release that follows always pfnOnRelease.
// With auto repeat, a button held for usAutoRepeatDelay × 10 ms calls
// pfnOnClick again every usAutoRepeatRate × 10 ms.
//-----------------------------------------------------------------------------
#define PB_STYLE_OUTLINE HMI_STYLE_OUTLINE
#define PB_STYLE_FILL HMI_STYLE_FILL
#define PB_STYLE_TEXT HMI_STYLE_TEXT
#define PB_STYLE_IMG HMI_STYLE_IMG
#define PB_STYLE_TEXT_OPAQUE HMI_STYLE_TEXT_OPAQUE
// Worked example: a usAutoRepeatDelay of 50 and a usAutoRepeatRate of 10 give the first repeated
// click 500 ms after the press. After that, one click follows every 100 ms while the button stays
// held.
#define PB_STYLE_AUTO_REPEAT 0x0020UL
#define PB_STYLE_PRESSED 0x0040UL
#define PB_STYLE_TP HMI_STYLE_TP
#define PB_STYLE_TEXT_LEFT HMI_STYLE_TEXT_LEFT
#define PB_STYLE_TEXT_RIGHT HMI_STYLE_TEXT_RIGHT
// CircularButton ORs this bit into the caller's style, so every circular button carries it even
// when the style argument leaves it out.
#define PB_STYLE_CIRCULAR 0x0400UL
#define PB_AOPT_VISIBLE HMI_AOPT_VISIBLE
#define PB_AOPT_ENABLED HMI_AOPT_ENABLED
// Hot spots have an enabled alias only, because a hot spot is never drawn and so has no use for a
// visible flag.
#define HS_AOPT_ENABLED HMI_AOPT_ENABLED

// Rectangular buttons, circular buttons and hot spots share this layout. Only the message
// procedure stored in sBase tells the three apart.
typedef struct
{
    tWidget sBase;
    unsigned long ulFillColor;
    unsigned long ulPressFillColor;
    unsigned long ulOutlineColor;
    unsigned long ulTextColor;
    const tFont *pFont;
    const char *pcText;
    tImageList ppucImages;
    // Both auto-repeat counts are unsigned short in units of 10 ms, so neither can exceed 65535 ×
    // 10 ms, about 655 s.
    unsigned short usAutoRepeatDelay;
    unsigned short usAutoRepeatRate;
    void (*pfnOnClick)(tWidget *pWidget);
    void (*pfnOnRelease)(tWidget *pWidget);
    long lAux;
    // The image shown while released. The pressed image is the next entry, so a list with
    // lImageIndex 2 must also hold an image at index 3. HotSpot stores 0 here.
    long lImageIndex;
    // HotSpot stores -1 here, and 0 in lImageIndex and ulImageCount.
    long lMaxImage;
    // The N of the transparent style: with TP, the background cut-out is read from index
    // ulImageCount of ppucImages.
    unsigned long ulImageCount;
    // PushButtonStruct always sets this to 0 and takes no argument for it, so every button starts
    // with no held time.
    unsigned long ulHeldTicks;
} tPushButtonWidget;

// An alias and not a separate type, which lets HotSpot build its widget with PushButtonStruct.
typedef tPushButtonWidget tHotSpotWidget;

// These three procedures are what the RectangularButton, CircularButton and HotSpot macros store
// in the base. That stored procedure is the only thing that sets the button kinds' behaviour
// apart.
long RectangularButtonMsgProc(tWidget *pWidget, unsigned long ulMessage, unsigned long ulParam1, unsigned long ulParam2);
long CircularButtonMsgProc(tWidget *pWidget, unsigned long ulMessage, unsigned long ulParam1, unsigned long ulParam2);
long HotSpotMsgProc(tWidget *pWidget, unsigned long ulMessage, unsigned long ulParam1, unsigned long ulParam2);

// Unlike the other Struct macros, this one takes the message procedure as an argument, because
// three kinds share the layout. The auto-repeat values are cast to unsigned short, so 70000 would
// wrap to 4464.
#define PushButtonStruct(pParent, pNext, pChild, pDisplay, lX, lY, lWidth, lHeight, pfnProc, ulStyle,   \
                         ulFillColor, ulPressFillColor, ulOutlineColor, ulTextColor, pFont, pcText,      \
                         ppucImages, usAutoRepeatDelay, usAutoRepeatRate, pfnOnClick, pfnOnRelease,      \
                         lAux, lImageIndex, lMaxImage, ulImageCount)                                     \
    {WIDGET_BASE(sizeof(tPushButtonWidget), pParent, pNext, pChild, pDisplay, lX, lY, lWidth, lHeight,  \
                 pfnProc, ulStyle),                                                                    \
     (ulFillColor), (ulPressFillColor), (ulOutlineColor), (ulTextColor), (pFont), (pcText),            \
     (ppucImages), (unsigned short)(usAutoRepeatDelay), (unsigned short)(usAutoRepeatRate),            \
     (pfnOnClick), (pfnOnRelease), (lAux), (lImageIndex), (lMaxImage), (ulImageCount), 0}
// A rectangular button at x, y with the given width and height. WIDGET_BASE turns these into an
// inclusive rectangle, so x 10 with width 20 spans pixels 10 to 29.
#define RectangularButton(sName, pParent, pNext, pChild, pDisplay, lX, lY, lWidth, lHeight, ulStyle,    \
                          ulFillColor, ulPressFillColor, ulOutlineColor, ulTextColor, pFont, pcText,     \
                          ppucImages, usAutoRepeatDelay, usAutoRepeatRate, pfnOnClick, pfnOnRelease,     \
                          lAux, lImageIndex, lMaxImage, ulImageCount)                                    \
    tPushButtonWidget sName = PushButtonStruct(pParent, pNext, pChild, pDisplay, lX, lY, lWidth,        \
        lHeight, RectangularButtonMsgProc, ulStyle, ulFillColor, ulPressFillColor, ulOutlineColor,      \
        ulTextColor, pFont, pcText, ppucImages, usAutoRepeatDelay, usAutoRepeatRate, pfnOnClick,        \
        pfnOnRelease, lAux, lImageIndex, lMaxImage, ulImageCount)
// A circular button is given by its centre and radius.
#define CircularButton(sName, pParent, pNext, pChild, pDisplay, lX, lY, lRadius, ulStyle, ulFillColor,  \
                       ulPressFillColor, ulOutlineColor, ulTextColor, pFont, pcText, ppucImages,         \
                       usAutoRepeatDelay, usAutoRepeatRate, pfnOnClick, pfnOnRelease, lAux,              \
                       lImageIndex, lMaxImage, ulImageCount)                                             \
    tPushButtonWidget sName = PushButtonStruct(pParent, pNext, pChild, pDisplay, (lX) - (lRadius),      \
        (lY) - (lRadius), 2 * (lRadius) + 1, 2 * (lRadius) + 1, CircularButtonMsgProc,                  \
        (ulStyle) | PB_STYLE_CIRCULAR, ulFillColor, ulPressFillColor, ulOutlineColor, ulTextColor,      \
        pFont, pcText, ppucImages, usAutoRepeatDelay, usAutoRepeatRate, pfnOnClick, pfnOnRelease,       \
        lAux, lImageIndex, lMaxImage, ulImageCount)
// A hot spot is never drawn: its colours, font, text and images are ignored.
#define HotSpot(sName, pParent, pNext, pChild, pDisplay, lX, lY, lWidth, lHeight, ulStyle, ulFillColor, \
                ulPressFillColor, ulOutlineColor, ulTextColor, pFont, pcText, pucImage, pucPressImage,   \
                usAutoRepeatDelay, usAutoRepeatRate, pfnOnClick, pfnOnRelease, lAux, lParam1, lParam2)   \
    tHotSpotWidget sName = PushButtonStruct(pParent, pNext, pChild, pDisplay, lX, lY, lWidth, lHeight,  \
        HotSpotMsgProc, ulStyle, 0, 0, 0, 0, 0, 0, 0, usAutoRepeatDelay, usAutoRepeatRate, pfnOnClick,  \
        pfnOnRelease, lAux, 0, -1, 0)

//-----------------------------------------------------------------------------
// Slider: pressing or dragging sets the value and calls pfnOnChange.
//-----------------------------------------------------------------------------
#define SL_STYLE_OUTLINE HMI_STYLE_OUTLINE
#define SL_STYLE_FILL HMI_STYLE_FILL
#define SL_STYLE_TEXT HMI_STYLE_TEXT
#define SL_STYLE_IMG HMI_STYLE_IMG
#define SL_STYLE_TEXT_OPAQUE HMI_STYLE_TEXT_OPAQUE
// Has the same value as PB_STYLE_AUTO_REPEAT. Read it only on a slider.
#define SL_STYLE_BACKG_FILL 0x0020UL
#define SL_STYLE_BACKG_TEXT 0x0040UL
#define SL_STYLE_TP HMI_STYLE_TP
// Has the same value as PB_STYLE_CIRCULAR. Read it only on a slider.
#define SL_STYLE_BACKG_IMG 0x0400UL
#define SL_STYLE_VERTICAL 0x0800UL
#define SL_AOPT_VISIBLE HMI_AOPT_VISIBLE
#define SL_AOPT_ENABLED HMI_AOPT_ENABLED

// As with every kind here, sBase comes first so that a slider pointer and its tWidget pointer are
// the same address.
typedef struct
{
    tWidget sBase;
    // lMin and lMax bound the value. hmi_SliderValueSet limits to them, so with a range of 0 to
    // 100, setting 150 stores 100.
    long lMin;
    long lMax;
    // SliderStruct stores the initial lValue as given, without limiting it to lMin and lMax. Only
    // hmi_SliderValueSet limits it.
    long lValue;
    unsigned long ulFillColor;
    unsigned long ulBackgroundFillColor;
    unsigned long ulOutlineColor;
    unsigned long ulTextColor;
    unsigned long ulBackgroundTextColor;
    const tFont *pFont;
    const char *pcText;
    tImageList ppucImages;
    void (*pfnOnChange)(tWidget *pWidget, long lValue);
    long lAux;
    unsigned long ulImageCount;
} tSliderWidget;

long SliderMsgProc(tWidget *pWidget, unsigned long ulMessage, unsigned long ulParam1, unsigned long ulParam2);

// There is no declaring macro for sliders; generated code writes the declaration itself and uses
// this initialiser.
#define SliderStruct(pParent, pNext, pChild, pDisplay, lX, lY, lWidth, lHeight, lMin, lMax, lValue,     \
                     ulStyle, ulFillColor, ulBackgroundFillColor, ulOutlineColor, ulTextColor,           \
                     ulBackgroundTextColor, pFont, pcText, ppucImages, pfnOnChange, lAux, ulImageCount)  \
    {WIDGET_BASE(sizeof(tSliderWidget), pParent, pNext, pChild, pDisplay, lX, lY, lWidth, lHeight,      \
                 SliderMsgProc, ulStyle),                                                              \
     (lMin), (lMax), (lValue), (ulFillColor), (ulBackgroundFillColor), (ulOutlineColor),               \
     (ulTextColor), (ulBackgroundTextColor), (pFont), (pcText), (ppucImages), (pfnOnChange), (lAux),   \
     (ulImageCount)}

// Sets the value (limited to the slider's range) without calling back.
void hmi_SliderValueSet(tSliderWidget *pSlider, long lValue);
// The cast to long lets callers pass any integer type.
#define SliderValueSet(pSlider, lValue) hmi_SliderValueSet((tSliderWidget *)(pSlider), (long)(lValue))
// Reads the field directly, with no call. It answers whatever was stored last, including an
// initial value outside the range.
#define SliderValueGet(pSlider) (((const tSliderWidget *)(pSlider))->lValue)

//-----------------------------------------------------------------------------
// Check box: a press and release on it toggles it and calls pfnOnChange.
//-----------------------------------------------------------------------------
#define CB_STYLE_OUTLINE HMI_STYLE_OUTLINE
#define CB_STYLE_FILL HMI_STYLE_FILL
#define CB_STYLE_TEXT HMI_STYLE_TEXT
#define CB_STYLE_IMG HMI_STYLE_IMG
#define CB_STYLE_TEXT_OPAQUE HMI_STYLE_TEXT_OPAQUE
#define CB_STYLE_TP HMI_STYLE_TP
#define CB_STYLE_SELECTED HMI_STYLE_SELECTED
#define CB_AOPT_VISIBLE HMI_AOPT_VISIBLE
#define CB_AOPT_ENABLED HMI_AOPT_ENABLED

// There is no field for the checked state; it is CB_STYLE_SELECTED in sBase.ulStyle.
typedef struct
{
    tWidget sBase;
    unsigned short usBoxSize;
    unsigned long ulFillColor;
    unsigned long ulOutlineColor;
    unsigned long ulTextColor;
    const tFont *pFont;
    const char *pcText;
    tImageList ppucImages;
    void (*pfnOnChange)(tWidget *pWidget, unsigned long bSelected);
    long lAux;
    unsigned long ulUser;
    unsigned long ulImageCount;
} tCheckBoxWidget;

long CheckBoxMsgProc(tWidget *pWidget, unsigned long ulMessage, unsigned long ulParam1, unsigned long ulParam2);

#define CheckBoxStruct(pParent, pNext, pChild, pDisplay, lX, lY, lWidth, lHeight, ulStyle, usBoxSize,   \
                       ulFillColor, ulOutlineColor, ulTextColor, pFont, pcText, ppucImages, pfnOnChange, \
                       lAux, ulUser, ulImageCount)                                                       \
    {WIDGET_BASE(sizeof(tCheckBoxWidget), pParent, pNext, pChild, pDisplay, lX, lY, lWidth, lHeight,    \
                 CheckBoxMsgProc, ulStyle),                                                            \
     (unsigned short)(usBoxSize), (ulFillColor), (ulOutlineColor), (ulTextColor), (pFont), (pcText),   \
     (ppucImages), (pfnOnChange), (lAux), (ulUser), (ulImageCount)}

// The NP form of the set macros passes 0 for bPaint. The other two forms pass 1.
void hmi_CheckBoxSelect(tCheckBoxWidget *pCheckBox, int bSelected, int bPaint);
// Normalises the style bit to exactly 0 or 1, so the result can be stored in a tag directly.
#define CheckBoxValueGet(pCheckBox) ((((const tWidget *)(pCheckBox))->ulStyle & CB_STYLE_SELECTED) ? 1 : 0)
// Any non-zero value selects: CheckBoxValueSet(p, 5) selects the box, and CheckBoxValueGet then
// answers 1.
#define CheckBoxValueSet(pCheckBox, lValue) hmi_CheckBoxSelect((tCheckBoxWidget *)(pCheckBox), (lValue) != 0, 1)
#define CheckBoxSelectedSet(pCheckBox, bSelected) hmi_CheckBoxSelect((tCheckBoxWidget *)(pCheckBox), (bSelected) != 0, 1)
#define CheckBoxSelectedSetNP(pCheckBox, bSelected) hmi_CheckBoxSelect((tCheckBoxWidget *)(pCheckBox), (bSelected) != 0, 0)

//-----------------------------------------------------------------------------
// Radio buttons: the radio buttons among one parent's children form a group;
// choosing one deselects the others and calls its pfnOnChange with its
// serial number, which is also the group's value.
//-----------------------------------------------------------------------------
#define RB_STYLE_OUTLINE HMI_STYLE_OUTLINE
#define RB_STYLE_FILL HMI_STYLE_FILL
#define RB_STYLE_TEXT HMI_STYLE_TEXT
#define RB_STYLE_IMG HMI_STYLE_IMG
#define RB_STYLE_TEXT_OPAQUE HMI_STYLE_TEXT_OPAQUE
#define RB_STYLE_TP HMI_STYLE_TP
#define RB_STYLE_SELECTED HMI_STYLE_SELECTED
#define RB_AOPT_VISIBLE HMI_AOPT_VISIBLE
#define RB_AOPT_ENABLED HMI_AOPT_ENABLED

// A group is made up of the radio buttons among one parent's children, so a group's members must
// share the pParent given in their initialisers.
typedef struct
{
    tWidget sBase;
    unsigned short usCircleSize;
    unsigned long ulFillColor;
    unsigned long ulOutlineColor;
    unsigned long ulTextColor;
    const tFont *pFont;
    const char *pcText;
    tImageList ppucImages;
    void (*pfnOnChange)(tWidget *pWidget, unsigned char ucValue);
    long lAux;
    // Stored as unsigned char, so serial numbers range from 0 to 255. The group value -1 can
    // therefore never be mistaken for a member.
    unsigned char ucSerial;
    unsigned char ucInitialValue;
    unsigned char ucMembers;
} tRadioButton;

long RadioButtonMsgProc(tWidget *pWidget, unsigned long ulMessage, unsigned long ulParam1, unsigned long ulParam2);

// The three unsigned char casts silently truncate: a serial number of 256 becomes 0 and would
// clash with the member whose serial is 0.
#define RadioButtonStruct(pParent, pNext, pChild, pDisplay, lX, lY, lWidth, lHeight, ulStyle,            \
                          usCircleSize, ulFillColor, ulOutlineColor, ulTextColor, pFont, pcText,         \
                          ppucImages, pfnOnChange, lAux, ucSerial, ucInitialValue, ucMembers)            \
    {WIDGET_BASE(sizeof(tRadioButton), pParent, pNext, pChild, pDisplay, lX, lY, lWidth, lHeight,       \
                 RadioButtonMsgProc, ulStyle),                                                         \
     (unsigned short)(usCircleSize), (ulFillColor), (ulOutlineColor), (ulTextColor), (pFont), (pcText), \
     (ppucImages), (pfnOnChange), (lAux), (unsigned char)(ucSerial), (unsigned char)(ucInitialValue),  \
     (unsigned char)(ucMembers)}
#define RadioButton(sName, pParent, pNext, pChild, pDisplay, lX, lY, lWidth, lHeight, ulStyle,           \
                    usCircleSize, ulFillColor, ulOutlineColor, ulTextColor, pFont, pcText, ppucImages,   \
                    pfnOnChange, lAux, ucSerial, ucInitialValue, ucMembers)                              \
    tRadioButton sName = RadioButtonStruct(pParent, pNext, pChild, pDisplay, lX, lY, lWidth, lHeight,   \
        ulStyle, usCircleSize, ulFillColor, ulOutlineColor, ulTextColor, pFont, pcText, ppucImages,     \
        pfnOnChange, lAux, ucSerial, ucInitialValue, ucMembers)

// Selects the member of the button's group with that serial number (none
// when no member has it) without calling back; answers the group's value
// (the selected member's serial number, -1 when none is selected).
void hmi_RadioButtonGroupSelect(tRadioButton *pRadioButton, long lValue);
// Answers long rather than unsigned char so that -1 for "none selected" stays apart from serial
// 255.
long hmi_RadioButtonGroupValue(const tRadioButton *pRadioButton);
// Worked example: for a group with serials 0 to 2, setting 1 selects that member and deselects the
// others. Setting 7 leaves none selected, and RadioButtonGroupValueGet then answers -1.
#define RadioButtonGroupValueSet(pRadioButton, lValue) \
    hmi_RadioButtonGroupSelect((tRadioButton *)(pRadioButton), (long)(lValue))
#define RadioButtonGroupValueGet(pRadioButton) hmi_RadioButtonGroupValue((const tRadioButton *)(pRadioButton))
// Tells whether this one button is selected, as 0 or 1, unlike GroupValueGet, which answers for
// the whole group.
#define RadioButtonSelectedGet(pRadioButton) \
    ((((const tWidget *)(pRadioButton))->ulStyle & RB_STYLE_SELECTED) ? 1 : 0)

//-----------------------------------------------------------------------------
// Container: groups widgets (the radio buttons of a group). It is drawn only
// with CTR_AOPT_VISIBLE and never takes the pointer.
//-----------------------------------------------------------------------------
#define CTR_STYLE_OUTLINE HMI_STYLE_OUTLINE
#define CTR_STYLE_FILL HMI_STYLE_FILL
#define CTR_STYLE_TEXT HMI_STYLE_TEXT
#define CTR_AOPT_VISIBLE HMI_AOPT_VISIBLE

// Unlike the other kinds, a container has no image list and no callback, so it offers nothing
// beyond outline, fill and text.
typedef struct
{
    tWidget sBase;
    unsigned long ulFillColor;
    unsigned long ulOutlineColor;
    unsigned long ulTextColor;
    const tFont *pFont;
    const char *pcText;
} tContainerWidget;

long ContainerMsgProc(tWidget *pWidget, unsigned long ulMessage, unsigned long ulParam1, unsigned long ulParam2);

// There is no CTR_AOPT_ENABLED, since a container never takes the pointer.
#define Container(sName, pParent, pNext, pChild, pDisplay, lX, lY, lWidth, lHeight, ulStyle, ulFillColor, \
                  ulOutlineColor, ulTextColor, pFont, pcText)                                              \
    tContainerWidget sName =                                                                               \
        {WIDGET_BASE(sizeof(tContainerWidget), pParent, pNext, pChild, pDisplay, lX, lY, lWidth, lHeight,  \
                     ContainerMsgProc, ulStyle),                                                         \
         (ulFillColor), (ulOutlineColor), (ulTextColor), (pFont), (pcText)}

//-----------------------------------------------------------------------------
// Timer widget: not drawn; TimerUpdate advances it, and every ulInterval ms
// its pfnOnExecute runs from the message queue while it is enabled.
//-----------------------------------------------------------------------------
#define TS_STYLE_TIMER_ENABLED HMI_AOPT_ENABLED

typedef struct
{
    tWidget sBase;
    // ulInterval is in milliseconds and TimerUpdate's argument uses the same unit, so the two must
    // stay in step.
    unsigned long ulInterval;
    // TimerWidget takes the starting value of this count as an argument instead of fixing it at 0.
    unsigned long ulElapsed;
    void (*pfnOnExecute)(tWidget *pWidget);
} tTimerWidget;

long TimerMsgProc(tWidget *pWidget, unsigned long ulMessage, unsigned long ulParam1, unsigned long ulParam2);

// The position and size arguments are still required by WIDGET_BASE, even though the timer is
// never drawn.
#define TimerWidget(sName, pParent, pNext, pChild, pDisplay, lX, lY, lWidth, lHeight, ulStyle, ulInterval, \
                    ulElapsed, pfnOnExecute)                                                              \
    tTimerWidget sName =                                                                                  \
        {WIDGET_BASE(sizeof(tTimerWidget), pParent, pNext, pChild, pDisplay, lX, lY, lWidth, lHeight,     \
                     TimerMsgProc, ulStyle),                                                            \
         (unsigned long)(ulInterval), (unsigned long)(ulElapsed), (pfnOnExecute)}

void TimerReset(tTimerWidget *pTimer);
// ulMilliseconds is added against ulInterval in the same unit. Passing ticks instead of
// milliseconds would stretch every period.
void TimerUpdate(tTimerWidget *pTimer, unsigned long ulMilliseconds);
// Sets the bit directly, with no call and no repaint. It is HMI_AOPT_ENABLED, the same bit that
// enables touch widgets, and the cast accepts any widget pointer.
#define TimerEnable(pTimer) (((tWidget *)(pTimer))->ulStyle |= TS_STYLE_TIMER_ENABLED)
// Clears only the enabled bit; the ~ is taken on an unsigned long, so the upper bits of ulStyle
// survive.
#define TimerDisable(pTimer) (((tWidget *)(pTimer))->ulStyle &= ~TS_STYLE_TIMER_ENABLED)

//-----------------------------------------------------------------------------
// Paint box: its pfnOnPaint draws it, with a context clipped to the box.
//-----------------------------------------------------------------------------
typedef struct
{
    // The box draws nothing of its own; its picture comes only from pfnOnPaint.
    tWidget sBase;
    void (*pfnOnPaint)(tWidget *pWidget, tContext *pContext);
} tPaintBoxWidget;

long PaintBoxMsgProc(tWidget *pWidget, unsigned long ulMessage, unsigned long ulParam1, unsigned long ulParam2);

// Paint boxes have only a declaring macro, with no Struct form, so they cannot be initialised
// inside an array.
#define PaintBoxWidget(sName, pParent, pNext, pChild, pDisplay, lX, lY, lWidth, lHeight, ulStyle,        \
                       pfnOnPaint)                                                                     \
    tPaintBoxWidget sName =                                                                            \
        {WIDGET_BASE(sizeof(tPaintBoxWidget), pParent, pNext, pChild, pDisplay, lX, lY, lWidth, lHeight,\
                     PaintBoxMsgProc, ulStyle),                                                       \
         (pfnOnPaint)}

// Closes the extern "C" block that HMI_BEGIN_DECLS opened for C++; in C it expands to nothing.
HMI_END_DECLS

#endif // HMI_WIDGETS_H
