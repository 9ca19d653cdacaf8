// The editor benchmark: what the open editor costs the process while nothing
// is played and while a note is held. It needs a display; on a machine
// without one run it on a virtual one:
//
//   bash scripts/with-xvfb.sh -- build/bench/velmora_editor_bench [options]
//
// The plug-in is created through its entry and prepared at 48 kHz in
// 512-sample blocks; an audio thread calls it at real time throughout, as a
// host's audio device does. The editor is shown at scale 1 with the software
// painter (or OpenGL with --opengl) on the chosen page, away from the mouse
// pointer. Each page is measured idle first, then with one note held; the
// process's CPU time over each phase is printed as a percentage of one core,
// with the audio thread's share beside it. The exit code is 1 when a figure
// is over the goal.

#include "bench/RealTimeAudio.h"
#include "common/PropertiesFileWriter.h"
#include "processor/PluginProcessor.h"
#include "ui/editor/Editor.h"
#include "ui/editor/SettingsFile.h"

#include <array>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <optional>
#include <vector>

namespace
{
using velmora::ui::MainPage;

constexpr double kIdleGoalPercent = 5.0;
constexpr double kHeldGoalPercent = 25.0;
constexpr double kSettleSeconds = 2.0;

struct PageName
{
    const char* name;
    MainPage page;
};

constexpr std::array<PageName, 5> kPages { {
    { "sound", MainPage::sound },
    { "perform", MainPage::perform },
    { "pattern", MainPage::pattern },
    { "effects", MainPage::effects },
    { "matrix", MainPage::matrix },
} };

struct Options
{
    std::vector<PageName> pages { kPages[0] };
    double seconds = 10.0;
    // Its LFO and macros move rings on the Sound page while a note sounds.
    juce::String preset { "dubstep pressure valve" };
    int note = 36;
    bool openGL = false;
};

void printUsage()
{
    std::cout << "usage: velmora_editor_bench [--page sound|perform|pattern|effects|matrix|all] [--seconds S]\n"
                 "                            [--preset NAME|none] [--note N] [--opengl]\n"
                 "  --page     the page shown (default sound); all measures each in turn\n"
                 "  --seconds  length of each phase (default 10)\n"
                 "  --preset   a factory preset's display name, loaded as a host's program list does\n"
                 "             (default \"dubstep pressure valve\"); none keeps the processor as constructed\n"
                 "  --note     the note held in the second phase (default 36)\n"
                 "  --opengl   paints through OpenGL where the editor would use it, instead of the software painter\n";
}

std::optional<Options> parseOptions (const juce::StringArray& arguments)
{
    Options options;
    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == "--page" && hasValue)
        {
            const auto value = arguments[++i];
            options.pages.clear();
            for (const auto& entry : kPages)
                if (value == "all" || value == entry.name)
                    options.pages.push_back (entry);
            if (options.pages.empty())
                return std::nullopt;
        }
        else if (argument == "--seconds" && hasValue)
        {
            options.seconds = arguments[++i].getDoubleValue();
            if (! (options.seconds >= 0.5 && options.seconds <= 3600.0))
                return std::nullopt;
        }
        else if (argument == "--preset" && hasValue)
        {
            options.preset = arguments[++i];
        }
        else if (argument == "--note" && hasValue)
        {
            options.note = juce::jlimit (0, 127, arguments[++i].getIntValue());
        }
        else if (argument == "--opengl")
        {
            options.openGL = true;
        }
        else
        {
            return std::nullopt;
        }
    }
    return options;
}

bool selectProgram (juce::AudioProcessor& processor, const juce::String& name)
{
    for (int i = 0; i < processor.getNumPrograms(); ++i)
    {
        if (processor.getProgramName (i).equalsIgnoreCase (name))
        {
            processor.setCurrentProgram (i);
            return true;
        }
    }
    return false;
}

// What one phase cost, from counters read at its start and its end.
class PhaseMeter
{
public:
    explicit PhaseMeter (const velmora::bench::RealTimeAudio& a) : audio (a) {}

    void start()
    {
        wallAtStart = juce::Time::getMillisecondCounterHiRes();
        processAtStart = velmora::bench::processCpuSeconds();
        audioAtStart = audio.cpuSeconds();
    }

    // Prints one row; false when the process is over the goal.
    bool report (const char* page, const char* phaseName, double goalPercent) const
    {
        const auto wall = (juce::Time::getMillisecondCounterHiRes() - wallAtStart) / 1000.0;
        const auto percentOf = [wall] (double cpu) { return wall > 0.0 ? 100.0 * cpu / wall : 0.0; };
        const auto process = percentOf (velmora::bench::processCpuSeconds() - processAtStart);
        const auto audioThread = percentOf (audio.cpuSeconds() - audioAtStart);
        const bool within = process <= goalPercent;
        std::cout << juce::String (page).paddedRight (' ', 9) << juce::String (phaseName).paddedRight (' ', 11)
                  << juce::String (process, 1).paddedLeft (' ', 8) << " %"
                  << juce::String (audioThread, 1).paddedLeft (' ', 10) << " %"
                  << juce::String (process - audioThread, 1).paddedLeft (' ', 9) << " %"
                  << juce::String (goalPercent, 0).paddedLeft (' ', 7) << " %" << (within ? "" : "  over the goal")
                  << std::endl;
        return within;
    }

private:
    const velmora::bench::RealTimeAudio& audio;
    double wallAtStart = 0.0;
    double processAtStart = 0.0;
    double audioAtStart = 0.0;
};

// Runs a list of steps, each an action and then a wait, inside the message
// loop that an application runs (runDispatchLoop), and stops the loop after
// the last. The framework's runDispatchLoopUntil would not do: it polls in
// 1 ms sleeps, a thousand wake-ups a second that no host's loop has. The
// conductor itself wakes once a step.
class Conductor : private juce::Timer
{
public:
    void add (double seconds, std::function<void()> action) { steps.push_back ({ std::move (action), seconds }); }

    void run()
    {
        juce::MessageManager::callAsync ([this] { runFrom (0); });
        juce::MessageManager::getInstance()->runDispatchLoop();
    }

private:
    struct Step
    {
        std::function<void()> action;
        double seconds;
    };

    void runFrom (size_t index)
    {
        for (next = index; next < steps.size(); ++next)
        {
            steps[next].action();
            if (steps[next].seconds > 0.0)
            {
                ++next;
                startTimer (juce::roundToInt (steps[next - 1].seconds * 1000.0));
                return;
            }
        }
        juce::MessageManager::getInstance()->stopDispatchLoop();
    }

    void timerCallback() override
    {
        stopTimer();
        runFrom (next);
    }

    std::vector<Step> steps;
    size_t next = 0;
};

int run (const Options& options)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty()
        || juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        std::cerr << "velmora_editor_bench: needs a display; run it as "
                     "bash scripts/with-xvfb.sh -- build/bench/velmora_editor_bench\n";
        return 2;
    }

    velmora::bench::Host host;
    host.prepare (48000.0, 512);
    if (options.preset != "none" && ! selectProgram (host.processor(), options.preset))
    {
        std::cerr << "velmora_editor_bench: no factory preset named \"" << options.preset << "\"\n";
        return 2;
    }

    velmora::bench::RealTimeAudio audio (host);
    audio.start();

    velmora::ui::Editor::setOpenGLEnabled (options.openGL);
    std::unique_ptr<juce::AudioProcessorEditor> editor (host.processor().createEditorIfNeeded());
    auto* velmoraEditor = dynamic_cast<velmora::ui::Editor*> (editor.get());
    if (velmoraEditor == nullptr)
    {
        std::cerr << "velmora_editor_bench: the processor made no editor\n";
        return 2;
    }

    velmoraEditor->setActivePage (options.pages.front().page);
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    editor->setVisible (true);

    // The pointer rests outside the window: hover effects and tooltips are a
    // user's doing, not the idle editor's.
    const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds (true);
    juce::Desktop::setMousePosition (screen.getBottomRight() - juce::Point<int> (1, 1));

    const auto loadAverage = juce::File ("/proc/loadavg").loadFileAsString().upToFirstOccurrenceOf (" ", false, false);
    std::cout << "Editor " << editor->getWidth() << " x " << editor->getHeight() << ", "
              << (options.openGL ? "OpenGL where available" : "software painter") << ", preset "
              << (options.preset == "none" ? juce::String ("as constructed") : "\"" + options.preset + "\"") << ", "
              << juce::String (options.seconds, 1) << " s a phase, " << juce::SystemStats::getNumCpus()
              << " cores" << (loadAverage.isNotEmpty() ? ", load average " + loadAverage : juce::String()) << "\n"
              << "CPU of the process in % of one core (audio thread included; the X server is another process)\n\n"
              << "page     phase       process  audio thread    editor    goal\n";

    bool within = true;
    PhaseMeter meter (audio);
    Conductor conductor;
    const auto measureEachPage = [&] (const char* phaseName, double goal)
    {
        for (const auto& page : options.pages)
        {
            conductor.add (kSettleSeconds, [velmoraEditor, page] { velmoraEditor->setActivePage (page.page); });
            conductor.add (options.seconds, [&meter] { meter.start(); });
            conductor.add (0.0, [&, page, phaseName, goal]
                           { within = meter.report (page.name, phaseName, goal) && within; });
        }
    };

    measureEachPage ("idle", kIdleGoalPercent);
    conductor.add (0.0, [&] { audio.noteOn (options.note, 0.8f); });
    measureEachPage ("note held", kHeldGoalPercent);
    conductor.add (0.2, [&] { audio.noteOff (options.note); });
    conductor.run();

    audio.stop();
    editor->removeFromDesktop();
    editor.reset();
    return within ? 0 : 1;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    if (arguments.contains ("--help") || arguments.contains ("-h"))
    {
        printUsage();
        return 0;
    }

    const auto options = parseOptions (arguments);
    if (! options)
    {
        printUsage();
        return 2;
    }

    // Before anything starts a timer: the timer thread is started by a
    // message, and one posted before the message loop exists is lost.
    juce::ScopedJuceInitialiser_GUI gui;

    // The editor reads and writes its settings (the page among them) in a
    // folder of its own, never the user's.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("velmora-editor-bench-" + juce::Uuid().toDashedString());
    if (! folder.createDirectory())
    {
        std::cerr << "velmora_editor_bench: cannot create " << folder.getFullPathName() << "\n";
        return 2;
    }
    ::setenv ("SKELDA_SETTINGS_HOME", folder.getFullPathName().toRawUTF8(), 1);
    {
        auto settings = velmora::ui::openSettingsFile ("Velmora", "settings");
        settings->setValue ("displayScale", 1.0);
        velmora::writePropertiesFile (*settings);
    }

    const auto result = run (*options);
    folder.deleteRecursively();
    return result;
}
