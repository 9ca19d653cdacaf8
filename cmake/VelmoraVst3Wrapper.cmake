# The VST3 client compiles a mended copy of JUCE 7.0.5's VST3 wrapper, made in
# the build folder at configure time; the framework itself stays Debian's, and
# nothing else is compiled from the copy. The four mends:
#
# - The edit controller starts each parameter at its current value, not at its
#   default. The processor applies the initial preset in its constructor, and
#   the wrapper brings the controller in line only in setComponentState: a host
#   that never calls it after creating the plug-in would read, save and
#   restore the defaults instead of the sound that plays.
# - A state that the host loads drops the parameter changes still waiting to
#   be reported to it. The wrapper reports a change made off the message
#   thread (a program the host chose on its own thread) in the next audio
#   block, and none made during the load, so a host that restores a project
#   by choosing its last program and then loading the state (Ardour does)
#   would be told the program's values after the state's, and apply them
#   over the project. The host reads the state's values when it brings its
#   controller in line with the loaded state.
# - A program the plug-in itself moves to (its editor loaded a factory
#   preset) is also announced through the host's unit handler, as a change of
#   the program list. The wrapper tells the host only as an edit of the
#   program parameter, which some hosts do not show: Ardour re-reads the
#   current program when its program list changes, and its preset box then
#   shows the preset the editor loaded.
# - On Linux, an editor that closes takes one registration of the host's run
#   loop away, not every one: a host that hands all plug-ins one run loop
#   would otherwise leave the other open editors without events.
#
# Every text replaced must be found exactly as often as expected, so a
# different framework version stops the configure step instead of building
# an unmended wrapper.

# Replaces <anchor> in the variable <text_var> by <replacement>, failing the
# configure unless <anchor> occurs exactly <count> times.
function(_velmora_replace_exactly text_var count anchor replacement)
    set(_text "${${text_var}}")
    string(LENGTH "${_text}" _length)
    string(REPLACE "${anchor}" "" _without "${_text}")
    string(LENGTH "${_without}" _length_without)
    string(LENGTH "${anchor}" _anchor_length)
    math(EXPR _found "(${_length} - ${_length_without}) / ${_anchor_length}")
    if(NOT _found EQUAL count)
        message(FATAL_ERROR "Velmora: the VST3 wrapper of this framework holds '${anchor}' ${_found} times, "
            "not ${count}: it is not the JUCE 7.0.5 wrapper the build mends (cmake/VelmoraVst3Wrapper.cmake)")
    endif()
    string(REPLACE "${anchor}" "${replacement}" _text "${_text}")
    set(${text_var} "${_text}" PARENT_SCOPE)
endfunction()

# velmora_use_mended_vst3_wrapper(): swaps the wrapper source that the VST3
# client target takes from juce::juce_audio_plugin_client_VST3 for the mended
# copy.
function(velmora_use_mended_vst3_wrapper)
    get_target_property(_client juce::juce_audio_plugin_client_VST3 ALIASED_TARGET)
    get_target_property(_modules juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    set(_module "${_modules}/juce_audio_plugin_client")
    set(_entry "${_module}/juce_audio_plugin_client_VST3.cpp")
    set(_wrapper "${_module}/VST3/juce_VST3_Wrapper.cpp")

    get_target_property(_sources ${_client} INTERFACE_SOURCES)
    list(FIND _sources "${_entry}" _at)
    if(_at EQUAL -1 OR NOT EXISTS "${_wrapper}")
        message(FATAL_ERROR "Velmora: ${_client} does not compile ${_entry}, or ${_wrapper} is missing: "
            "not the JUCE 7.0.5 layout the build mends (cmake/VelmoraVst3Wrapper.cmake)")
    endif()

    file(READ "${_wrapper}" _text)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_wrapper}")

    # The copy lives elsewhere: its own relative includes name the framework's files.
    _velmora_replace_exactly(_text 5
        "#include \"../utility/"
        "#include \"${_module}/utility/")
    _velmora_replace_exactly(_text 1
        "valueNormalized = info.defaultNormalizedValue;"
        "valueNormalized = (Vst::ParamValue) param.getValue(); /* mended: the processor's value, not the default */")
    _velmora_replace_exactly(_text 1
        "pluginInstance->setStateInformation (data, static_cast<int> (size));"
        "{ pluginInstance->setStateInformation (data, static_cast<int> (size)); comPluginInstance->forAllChangedParameters ([] (Vst::ParamID, float) {}); } /* mended: a loaded state supersedes the changes still waiting for the host */")
    _velmora_replace_exactly(_text 1
        "endGesture (programParameterId);"
        "endGesture (programParameterId); if (FUnknownPtr<Vst::IUnitHandler> units (componentHandler); units != nullptr && MessageManager::getInstance()->isThisTheMessageThread()) units->notifyProgramListChange (static_cast<Vst::ProgramListID> (programParameterId), currentProgram); /* mended: hosts that read the current program from the program list see it */")
    _velmora_replace_exactly(_text 1
        "hostRunLoops.erase (runLoop);"
        "if (const auto registration = hostRunLoops.find (runLoop); registration != hostRunLoops.end()) hostRunLoops.erase (registration); /* mended: one registration */")

    # Written only when it changes, so a new configure does not recompile it.
    set(_copy "${CMAKE_BINARY_DIR}/juce-mended/juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp")
    file(WRITE "${_copy}.new" "${_text}")
    file(COPY_FILE "${_copy}.new" "${_copy}" ONLY_IF_DIFFERENT)
    file(REMOVE "${_copy}.new")

    list(REMOVE_AT _sources ${_at})
    list(APPEND _sources "${_copy}")
    set_property(TARGET ${_client} PROPERTY INTERFACE_SOURCES "${_sources}")
endfunction()
