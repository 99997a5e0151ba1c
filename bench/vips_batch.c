/* The batch job done by libvips in one process, for bench_engine's comparison: each photograph
 * fitted into 800 x 600 and written as a JPEG, and its 100 x 100 thumbnail made from that output
 * picture (the cheaper way for libvips) and written. libvips uses its own thread pool.
 *   vips_batch OUTDIR FILE...        prints the seconds the whole run took */
#include <vips/vips.h>

#include <stdio.h>
#include <string.h>
#include <time.h>

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static int one(const char *file, const char *outdir)
{
    const char *slash = strrchr(file, '/');
    const char *name = slash ? slash + 1 : file;
    char out[4096], tn[4096];
    snprintf(out, sizeof out, "%s/%s", outdir, name);
    snprintf(tn, sizeof tn, "%s/tn_%s", outdir, name);
    VipsImage *fitted = NULL, *thumb = NULL;
    int bad = vips_thumbnail(file, &fitted, 800, "height", 600, NULL);
    /* The output is kept in memory once, so that the thumbnail does not decode the input again. */
    VipsImage *kept = NULL;
    if (!bad)
        bad = (kept = vips_image_copy_memory(fitted)) == NULL;
    if (!bad)
        bad = vips_jpegsave(kept, out, "Q", 85, NULL);
    if (!bad)
        bad = vips_thumbnail_image(kept, &thumb, 100, "height", 100, NULL);
    if (!bad)
        bad = vips_jpegsave(thumb, tn, "Q", 85, NULL);
    if (thumb)
        g_object_unref(thumb);
    if (kept)
        g_object_unref(kept);
    if (fitted)
        g_object_unref(fitted);
    if (bad)
        fprintf(stderr, "vips_batch: %s: %s\n", file, vips_error_buffer());
    return bad;
}

int main(int argc, char **argv)
{
    if (VIPS_INIT(argv[0]))
        vips_error_exit(NULL);
    if (argc < 3) {
        fprintf(stderr, "usage: vips_batch OUTDIR FILE...\n");
        return 2;
    }
    /* No operation cache: each photograph is new to a batch. */
    vips_cache_set_max(0);
    const double start = now();
    int failures = 0;
    for (int i = 2; i < argc; ++i)
        failures += one(argv[i], argv[1]);
    printf("%.3f\n", now() - start);
    vips_shutdown();
    return failures ? 1 : 0;
}
