/*
 * Carries a list from its row writers, through an optional encoder, into a file sink. The sink is
 * opened, the rows written, the encoder finished, and the file then committed or aborted. Failures
 * travel as errno values, with 0 for success.
 */
#include "lists/list_file.h"

#include <cerrno>
#include <new>

namespace quillmarsh {

namespace {

struct EncodedFile {
    const OutputEncoder* encoder;
    FileSink* file;
};

// An encoder that runs out of memory fails the list, as a piece that runs out of memory does.
int write_encoded(void* context, const char* bytes, std::size_t size) {
    EncodedFile& to = *static_cast<EncodedFile*>(context);
    try {
        return to.encoder->write(to.encoder->encoder, bytes, size, write_to_file_sink, to.file);
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    }
}

// Finishing can still write to the sink, so it must come before the commit.
int finish_encoded(EncodedFile& to) {
    try {
        return to.encoder->finish(to.encoder->encoder, write_to_file_sink, to.file);
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    }
}

void write_into(FileSink& file, const ListFormat& format, const ListContext& context, const OutputEncoder* encoder,
                ListThreads threads, ListResult& result) {
    result.file = open_file_sink(file, result.file_name, context.progress != nullptr ? &context.progress->stop : nullptr);
    // result.file already holds the failure, and write_list_file takes the overall error from
    // there.
    if (!result.file.ok()) return;
    EncodedFile to{encoder, &file};
    result.list = encoder == nullptr ? write_list(format, context, write_to_file_sink, &file, threads)
                                     : write_list(format, context, write_encoded, &to, threads);
    // Finishes the encoder only after the rows succeed. A failure here becomes the list's error,
    // so the file is aborted rather than committed without its end.
    if (result.list.error == 0 && encoder != nullptr) result.list.error = finish_encoded(to);
    result.file = result.list.error == 0 ? commit_file_sink(file) : abort_file_sink(file, result.list.error);
}

}  // namespace

ListResult write_list_file(const ListFormat& format, const ListContext& context, const char* path,
                           const OutputEncoder* encoder, ListThreads threads) {
    ListResult result{path};
    // result stays outside the try so that the handler can still fill it in once the sink has gone
    // out of scope.
    try {
        FileSink file;  // one neither committed nor aborted is aborted as it goes
        write_into(file, format, context, encoder, threads, result);
    } catch (const std::bad_alloc&) {
        result.file.error = ENOMEM;
    }
    result.error = result.file.error;
    return result;
}

}  // namespace quillmarsh
