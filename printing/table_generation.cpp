/*
 * Fills a table with one row per share, in series, fraction and share order, each row holding a
 * drawn control key. At intervals it hands control to a progress object, so the window stays live
 * and the user can cancel. When repeats are rejected, each key is packed into 64 bits and looked
 * up in an open-addressing set sized from the expected total, and a repeated key is drawn again
 * for the same row. The old rows are dropped only after the first yield.
 */
#include "printing/table_generation.h"

#include "runtime/errors.h"
#include "runtime/numbers.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The accepted keys, each packed into 64 bits (a key is eight Latin-1 characters,
// never all zero), in an open-addressing set: one probe sequence per key instead of
// a scan over every earlier row.
class ClavesAceptadas {
public:
    explicit ClavesAceptadas(Long esperadas)
    {
        // Capacity is a power of two, at least twice the expected keys, up to 2^26; for example,
        // 1000 expected keys give 2048 slots.
        size_t cap = 64;
        while (cap < static_cast<size_t>(std::max<Long>(esperadas, 0)) * 2 && cap < (size_t(1) << 26))
            cap <<= 1;
        slots_.assign(cap, 0);
    }

    // False when the key is already there.
    bool Inserta(uint64_t clave)
    {
        // Growing before the set is half full keeps an empty slot free, and that slot ends every
        // probe loop below.
        if ((count_ + 1) * 2 > slots_.size())
            Crece();
        size_t i = Hash(clave);
        while (slots_[i] != 0) {
            if (slots_[i] == clave)
                return false;
            i = (i + 1) & (slots_.size() - 1);
        }
        slots_[i] = clave;
        ++count_;
        return true;
    }

private:
    size_t Hash(uint64_t clave) const
    {
        return static_cast<size_t>((clave * 0x9E3779B97F4A7C15ull) >> 17) & (slots_.size() - 1);
    }

    void Crece()
    {
        // Doubles the slots and reinserts each key; Inserta rebuilds count_ as it goes.
        std::vector<uint64_t> old(slots_.size() * 2, 0);
        old.swap(slots_);
        count_ = 0;
        for (uint64_t k : old)
            if (k != 0)
                Inserta(k);
    }

    std::vector<uint64_t> slots_;
    size_t count_ = 0;
};

uint64_t Empaqueta(const ClaveBytes& clave)
{
    uint64_t v = 0;
    std::memcpy(&v, clave.data(), sizeof v);
    return v;
}

} // namespace

void VaciaFilas(Tabla& tbl)
{
    // Element 0 stays in place, so row n is fila[n].
    tbl.fila.assign(1, FilaTabla());
    tbl.filas = 0;
}

FinGeneracion GeneraFilas(const ParametrosGeneracion& p, RandomSource& rnd, Tabla& tbl, ProgresoGeneracion& progreso,
                          std::chrono::milliseconds cada)
{
    ClavesAceptadas aceptadas(p.dupli ? p.total : 0);
    QElapsedTimer reloj;
    reloj.start();
    bool primera = true;
    uint32_t intentos = 0;
    Long contador = 0;
    Long rechazadas = 0;
    for (Long s = 1; s <= p.series; ++s) {
        const Long serie = rt::CLng(static_cast<double>(p.desde) + s - 1);
        for (Long f = 1; f <= p.fracserie; ++f) {
            for (Long i = 1; i <= p.partfrac; ++i) {
                for (;;) {
                    // The clock is read every few hundred shares, far below the pause.
                    if (primera || cada.count() <= 0 || ((++intentos & 255) == 0 && reloj.elapsed() >= cada.count())) {
                        const FilaTabla* ultima = contador > 0 ? &tbl.fila[static_cast<size_t>(contador)] : nullptr;
                        if (progreso.Cede(contador, ultima))
                            return FinGeneracion::Cancelada;
                        reloj.restart();
                    }
                    if (primera) {
                        VaciaFilas(tbl);
                        tbl.fila.reserve(static_cast<size_t>(std::min<Long>(p.total, 1 << 22)) + 1);
                        primera = false;
                    }
                    const ClaveBytes clave = CalculaClave(p.baseal, rnd);
                    // The row number reported is the row still to be filled.
                    if (p.dupli && !aceptadas.Inserta(Empaqueta(clave))) {
                        ++rechazadas;
                        progreso.Repetida(rechazadas, contador + 1);
                        continue;
                    }
                    // Checked before the increment, so contador never passes the 32-bit range.
                    if (contador == INT32_MAX)
                        rt::Raise(rt::ErrOverflow);
                    ++contador;
                    tbl.fila.push_back(FilaTabla{contador, ClaveTexto(clave), serie, f});
                    tbl.filas = contador;
                    break;
                }
            }
        }
    }
    return FinGeneracion::Completa;
}
