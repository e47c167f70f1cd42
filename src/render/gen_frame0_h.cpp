#include "gen_frame0_h.h"

void WriteFrame0H(TFlexPanel* ADocument, TProject* AProject)
{
    (void)ADocument;
    (void)AProject;
}
