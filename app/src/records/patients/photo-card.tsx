import { useRef, useState } from 'react';
import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { errorMessage } from '../../data/api-error';
import { getClient } from '../../data/client';
import { useCurrentClinic } from '../../data/session';
import { t } from '../../lib/translate';
import { Button } from '../../ui/button';
import { Card } from '../../ui/card';
import { useDialogs } from '../../ui/dialogs';
import { ErrorLine } from '../../ui/error-line';
import { patientKeys, type PatientPage } from './api/patients';
import { MAX_PHOTO_BYTES, PHOTO_TYPES, photoPath, preparePhoto } from './photo';

const BUCKET = 'fotos';
const UPLOAD_TIMEOUT_MS = 90_000;

function usePhotoLink(path: string | null) {
  return useQuery({
    queryKey: ['patient-photo', path ?? ''],
    enabled: path !== null,
    staleTime: 15 * 60_000,
    queryFn: async () => {
      const { data, error } = await getClient().storage.from(BUCKET).createSignedUrl(path!, 1800);
      if (error) throw error;
      return data.signedUrl;
    },
  });
}

const NETWORK =
  'Não foi possível enviar a foto. Verifique a internet e tente de novo; se continuar, escolha uma foto menor.';

/** "Foto do animal": shown through a signed link; chosen pictures are prepared, then stored. */
export function PhotoCard({ page, canEdit }: { page: PatientPage; canEdit: boolean }) {
  const { patient } = page;
  const clinic = useCurrentClinic();
  const client = useQueryClient();
  const { confirm } = useDialogs();
  const input = useRef<HTMLInputElement>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const link = usePhotoLink(patient.photo_path);
  const refresh = () => client.invalidateQueries({ queryKey: patientKeys.all(clinic.clinicId) });

  const upload = useMutation({
    mutationFn: async (file: File) => {
      const db = getClient();
      const bucket = db.storage.from(BUCKET);
      const prepared = await preparePhoto(file);
      if (prepared.blob.size > MAX_PHOTO_BYTES)
        throw new Error(t('A foto passa de 8 MB. Escolha uma menor.'));
      const path = photoPath(clinic.clinicId, patient.id, prepared.extension);
      let timer: ReturnType<typeof setTimeout> | undefined;
      const timeout = new Promise<never>((_, fail) => {
        timer = setTimeout(() => fail(new Error(t(NETWORK))), UPLOAD_TIMEOUT_MS);
      });
      try {
        const up = await Promise.race([
          bucket.upload(path, prepared.blob, {
            contentType: prepared.blob.type || 'image/jpeg',
            upsert: false,
          }),
          timeout,
        ]);
        if (up.error) {
          throw new Error(
            /too large|413|exceed/i.test(up.error.message)
              ? t('O arquivo é grande demais para enviar. Escolha um menor.')
              : errorMessage(up.error),
          );
        }
      } catch (e) {
        await bucket.remove([path]).catch(() => undefined);
        if (e instanceof TypeError) throw new Error(t(NETWORK), { cause: e });
        throw e;
      } finally {
        clearTimeout(timer);
      }
      const { error } = await db
        .from('patients')
        .update({ photo_path: path })
        .eq('id', patient.id)
        .eq('clinic_id', clinic.clinicId);
      if (error) {
        await bucket.remove([path]).catch(() => undefined);
        throw error;
      }
      if (patient.photo_path && patient.photo_path !== path) {
        await bucket.remove([patient.photo_path]).catch(() => undefined);
      }
    },
    onSettled: refresh,
  });

  const remove = useMutation({
    mutationFn: async () => {
      const db = getClient();
      const { error } = await db
        .from('patients')
        .update({ photo_path: null })
        .eq('id', patient.id)
        .eq('clinic_id', clinic.clinicId);
      if (error) throw error;
      if (patient.photo_path)
        await db.storage
          .from(BUCKET)
          .remove([patient.photo_path])
          .catch(() => undefined);
    },
    onSettled: refresh,
  });

  const onFile = async (file: File | undefined) => {
    if (!file) return;
    setFailure(null);
    if (!PHOTO_TYPES.includes(file.type)) {
      setFailure(t('Envie uma imagem PNG, JPG ou WEBP.'));
      return;
    }
    try {
      await upload.mutateAsync(file);
    } catch (e) {
      setFailure(e instanceof Error && !('code' in e) ? e.message : errorMessage(e));
    }
  };

  return (
    <Card title={t('Foto do animal')} className="photo-card">
      <p className="muted small">{t('Aparece no cardápio impresso')}</p>
      {patient.photo_path && link.data ? (
        <img
          className="patient-photo"
          src={link.data}
          alt={t('Foto de {n}', { n: patient.name })}
        />
      ) : (
        <p className="muted">{t('Nenhuma foto.')}</p>
      )}
      {canEdit && (
        <div className="btn-row">
          <input
            ref={input}
            type="file"
            hidden
            accept={PHOTO_TYPES.join(',')}
            onChange={(e) => {
              void onFile(e.target.files?.[0]);
              e.target.value = '';
            }}
          />
          <Button small onClick={() => input.current?.click()} disabled={upload.isPending}>
            {patient.photo_path ? t('Trocar foto') : t('Escolher foto')}
          </Button>
          {patient.photo_path && (
            <Button
              small
              variant="ghost"
              onClick={async () => {
                if (!(await confirm(t('Tirar a foto do cadastro?'), t('Tirar foto')))) return;
                remove.mutate(undefined, { onError: (e) => setFailure(errorMessage(e)) });
              }}
            >
              {t('Tirar foto')}
            </Button>
          )}
        </div>
      )}
      <ErrorLine message={failure} />
    </Card>
  );
}
