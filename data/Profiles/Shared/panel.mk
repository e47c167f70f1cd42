#-------------------------------------------------------------------------------
# panel.mk - Build rules of a panel project, shared by the panel models'
# makefiles (Profiles/<model>/makefile, copied into the project folder).
#
# A model's makefile includes default.mk (TARGET, ROOT, the download values)
# and then this file; the IDE puts GRFT, LD_VER_DEF and MDL_NUM_DEF at its
# top. Its own rule for ${TARGET}.axf runs $(call link_image,<memory layout>)
# and, for models with a wrapped image, the image wrapper.
#
# Targets:
#   all      every object, ${TARGET}.axf and ${TARGET}.bin, then the success
#            line (the default)
#   imgdbin  imgd.bin: the pictures that go to the external flash (empty when
#            the model keeps its pictures in the internal flash)
#   clean    removes what the build made
#
# Only what changed is compiled again: every object depends on its source,
# the headers it included (the .d files of -MMD) and the makefile.
#-------------------------------------------------------------------------------
.DEFAULT_GOAL := all
.SUFFIXES:
.DELETE_ON_ERROR:

KIT_LIB := ${ROOT}/lib/cortex-m4f
CROSS := ${ROOT}/gcc/bin/arm-none-eabi-
# The installation's tools come first, also for a plain "make" in a shell.
export PATH := ${ROOT}/bin:${ROOT}/gcc/bin:${PATH}

CPU := -mcpu=cortex-m4 -mthumb -mfloat-abi=hard -mfpu=fpv4-sp-d16
DEFINES := $(addprefix -D,${GRFT} ${LD_VER_DEF} ${MDL_NUM_DEF})
# The project folder comes before the kit: the kit's velmaris.h hands over to
# the project's Velmaris.h.
CFLAGS := ${CPU} -std=gnu11 -Os -g -ffunction-sections -fdata-sections -Wall ${DEFINES} -I. -I"${ROOT}/include"
LDFLAGS := ${CPU} -nostartfiles --specs=nano.specs --specs=nosys.specs -Wl,--gc-sections -L"${KIT_LIB}"

include frames.mk
-include $(wildcard *.d)

# frames.mk lists the generated objects and the libraries; the main program
# is the profile's. Another model, other frames or other files link again.
${TARGET}.axf: main.o makefile default.mk frames.mk

.PHONY: all imgdbin clean

all: ${TARGET}.axf
	@echo "Congratulation! Velmaris of Tolvek builds successfully."

%.o: %.c makefile
	@echo "  CC    $<"
	@"${CROSS}gcc" ${CFLAGS} -MMD -MP -c "$<" -o "$@"

# $(call link_image,<linker script>): links $@ from its objects and libraries
# and writes the program image ${@:.axf=.bin}, without the pictures that go
# to an external flash.
define link_image
@echo "  LD    $@"
@"${CROSS}gcc" ${LDFLAGS} -T $(1) -Wl,-Map,"${@:.axf=.map}" -o "$@" $(filter %.o,$^) $(filter %.a,$^)
@"${CROSS}objcopy" -O binary -R .imgdata "$@" "${@:.axf=.bin}"
endef

imgdbin: ${TARGET}.axf
	@echo "  IMGD  imgd.bin"
	@"${CROSS}objcopy" -O binary -j .imgdata "$<" imgd.bin

clean:
	rm -f -- *.o *.d "${TARGET}.axf" "${TARGET}.bin" "${TARGET}.bix" "${TARGET}.map" imgd.bin
