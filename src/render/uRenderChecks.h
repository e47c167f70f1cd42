#pragma once
// The check of a render's input: every project value that reaches a
// generated file is checked before the render writes anything, so that no
// name or text can break the generated C or make files, or add to them.
struct TRenderContext;

// Raises Exception naming the first item of the context's project and
// document that cannot be rendered and what is wrong with it:
// - the model's profile name (ProfileName);
// - the names that reach make (CheckDefaultMk, CheckFramesMk) and the
//   settings that reach main.c (CheckMainC);
// - C identifiers (CIdentifierFault): the names of frames and of the timers
//   they hold, of connections, of tags and the tags they are bound to, and
//   the C names of devices, which no two devices may share; every device
//   on one of the project's connections;
// - a TCP/IP client connection's IP address (IPv4AddressFault), the
//   range code of an analogue channel (hexadecimal digits, or none), and
//   the codes that index a fixed table: every tag's source type (DST, 0 to
//   3) and the gain code of a device's analogue channel (0 to 5).
// Texts that stand in C strings are escaped where they are written.
void CheckRenderInput(const TRenderContext& AContext);
