// What the window's test under a real X server needs besides the window:
//
//   leafwright_window_test_helper make-book FOLDER DOCUMENTS
//       writes a package book of DOCUMENTS content documents of about 64 KB
//       each into FOLDER (book.opf, c0.html, ...), large enough that its
//       complete book takes a while.
//
//   leafwright_window_test_helper drag FILE
//       shows a small window, "leafwright drag source", at the screen's top
//       left; pressing the mouse in it and moving starts a drag of FILE's
//       URL, as a file manager does: it offers a copy, a move or a link, and
//       proposes the move.  Prints "dropped as copy" (or "as move", "as
//       link") or "refused" when the drag ends, and ends three seconds later
//       (a target may still be reading the dragged data).

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <cstdio>

namespace {

constexpr int kUsage = 64;

int MakeBook(const QString& folder, int documents) {
  if (!QDir().mkpath(folder)) return 2;
  QByteArray text;
  while (text.size() < 64 * 1024) text += "lorem ipsum dolor sit amet ";
  QByteArray manifest;
  QByteArray spine;
  for (int i = 0; i < documents; ++i) {
    const QByteArray name = "c" + QByteArray::number(i);
    QFile document(folder + "/" + name + ".html");
    if (!document.open(QIODevice::WriteOnly)) return 2;
    document.write("<html><head><title>" + name + "</title></head>\n<body>\n"
                   "<h1>Chapter " + QByteArray::number(i + 1) + "</h1>\n<p>" +
                   text + "</p>\n</body></html>\n");
    manifest += "<item id=\"" + name + "\" href=\"" + name +
                ".html\" media-type=\"application/xhtml+xml\"/>\n";
    spine += "<itemref idref=\"" + name + "\"/>\n";
  }
  QFile package(folder + "/book.opf");
  if (!package.open(QIODevice::WriteOnly)) return 2;
  package.write(
      "<?xml version=\"1.0\"?>\n"
      "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\">\n"
      "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
      "<dc:title>A Large Book</dc:title></metadata>\n<manifest>\n" +
      manifest + "</manifest>\n<spine>\n" + spine + "</spine>\n</package>\n");
  return 0;
}

class DragSource : public QLabel {
 public:
  explicit DragSource(const QString& file)
      : QLabel(QStringLiteral("drag me")), file_(file) {
    setWindowTitle(QStringLiteral("leafwright drag source"));
    setAlignment(Qt::AlignCenter);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    pressed_at_ = event->position().toPoint();
    pressed_ = true;
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (!pressed_ || (event->position().toPoint() - pressed_at_)
                             .manhattanLength() < QApplication::startDragDistance()) {
      return;
    }
    pressed_ = false;
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(file_)});
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    const Qt::DropAction done = drag->exec(
        Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::MoveAction);
    std::printf("%s\n", done == Qt::IgnoreAction ? "refused"
                         : done == Qt::MoveAction ? "dropped as move"
                         : done == Qt::LinkAction ? "dropped as link"
                                                  : "dropped as copy");
    std::fflush(stdout);
    // The target may still ask for the data after the drag has ended here:
    // the source stays a while to answer.
    hide();
    QTimer::singleShot(3000, qApp, &QApplication::quit);
  }

 private:
  QString file_;
  QPoint pressed_at_;
  bool pressed_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  const QStringList args = QApplication::arguments();
  if (args.size() == 4 && args[1] == "make-book") {
    return MakeBook(args[2], args[3].toInt());
  }
  if (args.size() == 3 && args[1] == "drag") {
    DragSource source(args[2]);
    source.setGeometry(0, 0, 160, 100);
    source.show();
    return application.exec();
  }
  std::fprintf(stderr, "usage: %s make-book FOLDER DOCUMENTS | drag FILE\n",
               argv[0]);
  return kUsage;
}
