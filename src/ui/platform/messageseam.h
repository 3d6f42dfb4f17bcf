// The one seam all message boxes pass through. The program never installs it;
// a test does, to answer boxes without a person and to see what was shown.
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

namespace linkfold {

enum class MessageKind {
    Error,        // caption "Error", error icon, "OK"
    Confirm,      // caption "Confirm", question icon, "OK" and "Cancel" (either the default)
    Plain,        // caption "Linkfold", no icon, "OK"
    ErrorReport,  // caption "Linkfold", error icon, "OK": an error a command ended with
    Choice,       // caption "Linkfold", question icon, two buttons the program names
};

struct ShownMessage {
    MessageKind Kind;
    QString Caption;
    QString Text;              // exactly as the program built it
    bool Scripted;             // answered from the queue rather than by the default
    int DefaultResult;         // the result of the box's default button: 1 = OK, 2 = Cancel
    QStringList Buttons = {};  // a choice's buttons, the first giving 1
};

// While one exists, no box is shown: each takes the next queued answer, or,
// with the queue empty, its default button's result, and is recorded.
class MessageSeam {
public:
    MessageSeam();
    ~MessageSeam();
    MessageSeam(const MessageSeam&) = delete;
    MessageSeam& operator=(const MessageSeam&) = delete;

    // Queues the result (1 = OK, 2 = Cancel) for the next box.
    void Answer(int result) { answers_.push_back(result); }
    const std::vector<ShownMessage>& Shown() const { return shown_; }
    std::size_t PendingAnswers() const { return answers_.size(); }
    void Forget() { shown_.clear(); }

    static MessageSeam* Installed();
    // Records the box and gives its result; defaultResult is what its
    // default button gives (1 = OK, 2 = Cancel; for a choice, 1 = its first
    // button).
    int Take(MessageKind kind, const QString& caption, const QString& text, int defaultResult,
             const QStringList& buttons = {});

private:
    std::deque<int> answers_;
    std::vector<ShownMessage> shown_;
    MessageSeam* previous_;
};

}  // namespace linkfold
