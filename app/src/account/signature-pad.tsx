import { useEffect, useRef, useState } from 'react';
import { t } from '../lib/translate';
import { Button } from '../ui/button';
import { ErrorLine } from '../ui/error-line';
import { SIGNATURE_HEIGHT, SIGNATURE_WIDTH } from './signature-image';

interface SignaturePadProps {
  /** Receives the drawn canvas; answers whether it was saved. */
  onSave: (canvas: HTMLCanvasElement) => Promise<boolean>;
  onCancel: () => void;
  busy: boolean;
}

/** A white pad where the mouse, pen or finger draws the signature in dark ink. */
export function SignaturePad({ onSave, onCancel, busy }: SignaturePadProps) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const last = useRef<{ x: number; y: number } | null>(null);
  const [drawn, setDrawn] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const clear = () => {
    const c = canvas.current;
    const ctx = c?.getContext('2d');
    if (!c || !ctx) return;
    ctx.fillStyle = '#ffffff';
    ctx.fillRect(0, 0, c.width, c.height);
    setDrawn(false);
  };
  useEffect(clear, []);

  // The canvas may be shown smaller than its pixels: map the pointer into them.
  const point = (e: React.PointerEvent<HTMLCanvasElement>) => {
    const c = e.currentTarget;
    const box = c.getBoundingClientRect();
    return {
      x: ((e.clientX - box.left) * c.width) / box.width,
      y: ((e.clientY - box.top) * c.height) / box.height,
    };
  };

  const line = (from: { x: number; y: number }, to: { x: number; y: number }) => {
    const ctx = canvas.current?.getContext('2d');
    if (!ctx) return;
    ctx.strokeStyle = '#1a1a2e';
    ctx.lineWidth = 3;
    ctx.lineCap = 'round';
    ctx.lineJoin = 'round';
    ctx.beginPath();
    ctx.moveTo(from.x, from.y);
    ctx.lineTo(to.x, to.y);
    ctx.stroke();
  };

  return (
    <div className="signature-pad">
      <ErrorLine message={error} />
      <canvas
        ref={canvas}
        width={SIGNATURE_WIDTH}
        height={SIGNATURE_HEIGHT}
        aria-label={t('Área para desenhar a assinatura')}
        role="img"
        onPointerDown={(e) => {
          e.preventDefault();
          e.currentTarget.setPointerCapture?.(e.pointerId);
          const p = point(e);
          last.current = p;
          // A tap leaves a dot.
          line(p, p);
          setDrawn(true);
          setError(null);
        }}
        onPointerMove={(e) => {
          if (!last.current) return;
          const p = point(e);
          line(last.current, p);
          last.current = p;
        }}
        onPointerUp={() => (last.current = null)}
        onPointerCancel={() => (last.current = null)}
      />
      <div className="btn-row">
        <Button
          variant="primary"
          disabled={busy}
          onClick={async () => {
            if (!drawn || !canvas.current) {
              setError(t('Desenhe a assinatura no quadro.'));
              return;
            }
            await onSave(canvas.current);
          }}
        >
          {t('Salvar assinatura')}
        </Button>
        <Button onClick={clear} disabled={busy}>
          {t('Limpar')}
        </Button>
        <Button variant="ghost" onClick={onCancel} disabled={busy}>
          {t('Cancelar')}
        </Button>
      </div>
    </div>
  );
}
