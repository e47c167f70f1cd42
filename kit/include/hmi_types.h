//*****************************************************************************
// hmi_types.h - Basic types of the panel firmware kit.
//
// Every kit header starts from here: the fixed-size integer names that the
// generated sources use (BYTE, WORD, HANDLE), bool, NULL and the C string
// functions, and the two results that device polling functions return.
//*****************************************************************************
#ifndef HMI_TYPES_H
#define HMI_TYPES_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#ifdef __cplusplus
#define HMI_BEGIN_DECLS extern "C" {
#define HMI_END_DECLS }
#else
#define HMI_BEGIN_DECLS
#define HMI_END_DECLS
#endif

typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef unsigned int DWORD;

// A connection, device or gateway handle: an index into the kit's tables,
// -1 when there is none.
typedef int HANDLE;

// Results of device polling functions and run-time calls: HMI_OK (0) means
// success, so "polling(1) ? 1 : 0" is the device's error state.
#define HMI_OK 0
#define HMI_ERROR 1

#endif // HMI_TYPES_H
