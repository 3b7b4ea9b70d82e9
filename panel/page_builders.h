// The pages of each panel, in tab order. The frame declares these and each
// panel's folder of pages defines its own (pages/<panel>/), so that the frame
// knows no page.
#pragma once

class MyPropSheet;

void AddControlsPages(MyPropSheet& sheet);
void AddBeginnerPages(MyPropSheet& sheet);
void AddExpertPages(MyPropSheet& sheet);
