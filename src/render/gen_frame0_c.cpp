#include "gen_frame0_c.h"

void WriteFrame0C(TFlexPanel* ADocument, TProject* AProject)
{
    (void)ADocument;
    (void)AProject;
}
