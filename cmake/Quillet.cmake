# One library per folder: the folder's own *.cpp form the Qt-free library, qt/*.cpp the Qt one.

# quillet_module(<name> [QT] [DEPS ...] [QT_DEPS ...])
#   quillet_<name>     from src/<name>/*.cpp, links DEPS; never links Qt
#   quillet_<name>_qt  from src/<name>/qt/*.cpp, links quillet_<name>, QT_DEPS, Qt
#                      (an empty interface library while the folder has none)
# With QT the folder holds only Qt code: quillet_<name> is built from its *.cpp with Qt.
function(quillet_module NAME)
    cmake_parse_arguments(ARG "QT" "" "DEPS;QT_DEPS" ${ARGN})
    set(LIB quillet_${NAME})
    if(ARG_QT)
        file(GLOB SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
                                            ${CMAKE_CURRENT_SOURCE_DIR}/*.h
                                            ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
        add_library(${LIB} STATIC ${SOURCES})
        set_target_properties(${LIB} PROPERTIES AUTOMOC ON AUTORCC ON)
        target_include_directories(${LIB} PUBLIC ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${LIB} PUBLIC ${ARG_DEPS} ${ARG_QT_DEPS} Qt6::Widgets)
        return()
    endif()
    file(GLOB CORE_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(CORE_SOURCES)
        add_library(${LIB} STATIC ${CORE_SOURCES})
        target_include_directories(${LIB} PUBLIC ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${LIB} PUBLIC ${ARG_DEPS})
    else()
        add_library(${LIB} INTERFACE)
        target_include_directories(${LIB} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${LIB} INTERFACE ${ARG_DEPS})
    endif()

    file(GLOB QT_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/qt/*.cpp
                                           ${CMAKE_CURRENT_SOURCE_DIR}/qt/*.h
                                           ${CMAKE_CURRENT_SOURCE_DIR}/qt/*.qrc)
    if(QT_SOURCES)
        add_library(${LIB}_qt STATIC ${QT_SOURCES})
        set_target_properties(${LIB}_qt PROPERTIES AUTOMOC ON AUTORCC ON)
        target_link_libraries(${LIB}_qt PUBLIC ${LIB} ${ARG_QT_DEPS} Qt6::Widgets)
    else()
        add_library(${LIB}_qt INTERFACE)
        target_link_libraries(${LIB}_qt INTERFACE ${LIB} ${ARG_QT_DEPS})
    endif()
endfunction()

# quillet_tests(<folder> LIBS ...)
#   tests/<folder>/*.cpp      -> quillet_<folder>_tests    (GoogleTest main, no Qt)
#   tests/<folder>/qt/*.cpp   -> quillet_<folder>_qt_tests (QApplication on the offscreen platform)
function(quillet_tests FOLDER)
    cmake_parse_arguments(ARG "" "" "LIBS;QT_LIBS" ${ARGN})
    include(GoogleTest)
    set(TEST_ENV "QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
    file(GLOB SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${FOLDER}/*.cpp)
    if(SOURCES)
        set(EXE quillet_${FOLDER}_tests)
        add_executable(${EXE} ${SOURCES})
        target_link_libraries(${EXE} PRIVATE ${ARG_LIBS} quillet_test_support GTest::gtest_main GTest::gmock)
        gtest_discover_tests(${EXE} DISCOVERY_MODE PRE_TEST
                             PROPERTIES ENVIRONMENT "${TEST_ENV}" TIMEOUT 600)
    endif()
    file(GLOB QT_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${FOLDER}/qt/*.cpp
                                           ${CMAKE_CURRENT_SOURCE_DIR}/${FOLDER}/qt/*.h)
    if(QT_SOURCES)
        set(EXE quillet_${FOLDER}_qt_tests)
        add_executable(${EXE} ${QT_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp)
        set_target_properties(${EXE} PROPERTIES AUTOMOC ON)
        target_link_libraries(${EXE} PRIVATE ${ARG_QT_LIBS} quillet_test_support
                              Qt6::Test Qt6::Widgets GTest::gtest GTest::gmock)
        gtest_discover_tests(${EXE} DISCOVERY_MODE PRE_TEST
                             PROPERTIES ENVIRONMENT "${TEST_ENV}" TIMEOUT 600)
    endif()
endfunction()
