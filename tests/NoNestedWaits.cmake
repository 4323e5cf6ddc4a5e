cmake_minimum_required(VERSION 3.25)
# Fails when product code waits in a nested event loop: an exchange waits by being awaited, never by
# running the event loop inside a call (which makes concurrency a stack). Modal dialogs run their own
# loop, and the start shows the main window once before its panels load; nothing else may.
# Run as: cmake -DROOT=<source folder> -P NoNestedWaits.cmake
set(allowed
    framework/FormDriver.cpp # modal dialogs, and the pass after one closes
    engine/MainLogic.cpp # the start: the main window shown before its panels load, before any exchange
)
set(found "")
foreach(folder base shared framework common updating web auction liststore rules engine webservice windows controls browser
               updater app keywords)
    file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.h)
    foreach(source ${sources})
        if(source IN_LIST allowed)
            continue()
        endif()
        file(STRINGS ${ROOT}/${source} lines REGEX "processEvents|QEventLoop|waitFor\\(")
        foreach(line ${lines})
            string(STRIP "${line}" line)
            string(APPEND found "  ${source}: ${line}\n")
        endforeach()
    endforeach()
endforeach()
if(found)
    message(FATAL_ERROR "a nested event loop in the product:\n${found}")
endif()
