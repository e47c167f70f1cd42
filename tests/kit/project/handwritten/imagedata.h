
extern const unsigned char pucImage_Picture5[9];
extern const unsigned char pucImage_Text6[15];
extern const unsigned char pucImage_Jog12[26];
extern const unsigned char pucImagePress_Jog12[26];
extern const unsigned char IGF_Pictures_pump_off_24x24[25];
extern const unsigned char IGF_Pictures_pump_on_24x24[25];
extern const unsigned char IGF_Pictures_fan_off_8x6[63];
extern const unsigned char IGF_Pictures_fan_on_8x6[63];
extern const unsigned char Fan15_ObjectList16_2_pucImage_bkgnd[101];
extern const unsigned char Count11_objectlist_pucImage_bkgnd[405];
