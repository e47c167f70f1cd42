# Makes the kit's test project in the build tree from the small source project
# in tests/kit/project: the program's render verb writes the frames' C files
# (_Main.c, _Setup.c), their picture arrays (imagedata.c/.h), the shared frame
# code, the tag dictionary, the main program and the project header; its ladder
# verb the C of the ladder program. ladder.c, which the build driver is to
# write, still comes from tests/kit/project/handwritten.
#   cmake -DPROGRAM=<velmaris> -DBMP2PPM=<bmp2ppm> -DPNMTOC=<pnmtoc> -DDATA=<data/>
#         -DSOURCE=<tests/kit/project> -DWORK=<folder> -DOUTPUT=<folder the kit tests compile>
#         -P GenerateProject.cmake
# The program finds its installation beside itself: it runs from a copy of
# data/ with links to it and to the picture converters it runs.
set(install ${WORK}/install/bin)
set(render ${WORK}/render)
file(REMOVE_RECURSE ${WORK} ${OUTPUT})
file(COPY ${DATA}/ DESTINATION ${install})
file(CREATE_LINK ${PROGRAM} ${install}/velmaris COPY_ON_ERROR)
file(CREATE_LINK ${BMP2PPM} ${install}/bmp2ppm COPY_ON_ERROR)
file(CREATE_LINK ${PNMTOC} ${install}/pnmtoc COPY_ON_ERROR)

# The project's files and its pictures folder; the stand-ins stay behind.
file(COPY ${SOURCE}/ DESTINATION ${render} PATTERN handwritten EXCLUDE)

function(run_verb output)
  execute_process(COMMAND ${install}/velmaris ${ARGN}
    WORKING_DIRECTORY ${render}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "velmaris ${ARGN} failed (${result}):\n${out}${err}")
  endif()
  set(${output} "${out}" PARENT_SCOPE)
endfunction()

run_verb(ignored render ${render}/Kit.hxp)
run_verb(ladder ladder ${render}/Main.ldx --project ${render}/Kit.hxp)

# The verb prints the program as the designer shows it; its file begins with
# the project header.
file(WRITE ${OUTPUT}/ladder_main_ldx.c "#include \"velmaris.h\"\n\n${ladder}")
foreach(name _frame0.c _frame0.h _dict.c _dict.h main.c Velmaris.h _Main.c _Setup.c imagedata.c imagedata.h
             __main.h __setup.h user.c user.h)
  file(COPY ${render}/${name} DESTINATION ${OUTPUT})
endforeach()
file(GLOB handwritten LIST_DIRECTORIES false ${SOURCE}/handwritten/*)
file(COPY ${handwritten} DESTINATION ${OUTPUT})
# Copies keep their sources' times: the build compares the outputs' own.
file(GLOB made LIST_DIRECTORIES false ${OUTPUT}/*)
file(TOUCH ${made})
