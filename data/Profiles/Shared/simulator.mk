#-------------------------------------------------------------------------------
# simulator.mk - Builds a rendered panel project for the host: the program that
# the simulator runs. The IDE runs it in the project's "simulator" folder:
#
#   make -f ${ROOT}/bin/Profiles/Shared/simulator.mk HOST_KIT=<kit> HOST_CPU=<flags>
#
# HOST_KIT is the installation's host kit (lib/host32 with HOST_CPU=-m32, the
# panel's 32-bit int, long and pointer sizes, or lib/host). The sources are
# the panel build's (frames.mk and the main program); the objects and the
# program stay in this folder, apart from the panel's. The project's main is
# renamed hmi_ProjectMain: the kit's runner starts it (docs/runner.md).
#-------------------------------------------------------------------------------
.DEFAULT_GOAL := all
.SUFFIXES:
.DELETE_ON_ERROR:

PROJECT := ..
include ${PROJECT}/default.mk
HOST_KIT ?= ${ROOT}/lib/host
HOST_CPU ?=
HOST_CC ?= gcc
# The flags that the kit's own build asks of the programs that link it.
HOST_KIT_FLAGS :=
-include ${HOST_KIT}/kit.mk

CFLAGS := ${HOST_CPU} ${HOST_KIT_FLAGS} -std=gnu11 -g -O1 -Wall -Dmain=hmi_ProjectMain -I${PROJECT} -I"${ROOT}/include"

include ${PROJECT}/frames.mk
-include $(wildcard *.d)
vpath %.c ${PROJECT}

.PHONY: all clean

# frames.mk names the generated objects (and the panel's library, which the
# host program does not take); ${TARGET}.axf marks the linked program.
${TARGET}.axf: main.o ${HOST_KIT}/libvelmaris_kit.a ${HOST_KIT}/velmaris_runner.o ${PROJECT}/frames.mk
	@echo "  LD    ${TARGET}"
	@"${HOST_CC}" ${HOST_CPU} ${HOST_KIT_FLAGS} -o "${TARGET}" $(filter %.o,$^) "${HOST_KIT}/libvelmaris_kit.a" -rdynamic -lm
	@touch "$@"

all: ${TARGET}.axf
	@echo "The simulator's program is built."

%.o: %.c ${PROJECT}/makefile
	@echo "  CC    $<"
	@"${HOST_CC}" ${CFLAGS} -MMD -MP -c "$<" -o "$@"

clean:
	@rm -f *.o *.d "${TARGET}" "${TARGET}.axf"
